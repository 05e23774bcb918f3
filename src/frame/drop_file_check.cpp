/*
 * Confirms the drop file exists before it is read. A missing file is reported on the local screen
 * and then handed to the error trap, which does not return here.
 */
#include "frame/drop_file_check.h"

#include <unistd.h>

#include "dropfile/drop_file_selection.h"
#include "term/error_trap.h"
#include "term/print_direct.h"

namespace talvo {

namespace {

constexpr int kFileNotFound = 53;

}  // namespace

std::string FindExistingDropFile(Call& call, DropFileFormat format) {
  const std::string path = FindDropFile(call.frame.DropFilePath);
  if (access(path.c_str(), F_OK) == 0)
    return path;
  Screen& screen = call.term.screen;
  screen.ClearWindow();
  screen.Ring();
  screen.SetColour(12, 0);
  screen.Locate(19, 20);
  PrintDirect(screen, "Error reading System File!!");
  // The sysop can cut this pause short with a key.
  DelayOrKey(call.term, 3);
  ErrorTrap(call.term, kFileNotFound, DropFileLocation(format));
}

}  // namespace talvo
