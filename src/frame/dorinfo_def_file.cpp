/*
 * Joins DORINFOx.DEF to the call. The reader also gets the configured path, not only the file
 * found, because the node number comes from the configured name; the writer replaces the found
 * path.
 */
#include "frame/dorinfo_def_file.h"

#include "dropfile/dorinfo_def.h"
#include "dropfile/drop_file_selection.h"
#include "frame/drop_file_check.h"
#include "platform/file_io.h"

namespace talvo {

void ReadDorinfoDefFile(Call& call) {
  call.caller.DropFileType = kDorinfoDef;
  const std::string path = FindExistingDropFile(call, kDorinfoDef);
  ReadDorinfoDef(ReadWholeFile(path, DropFileLocation(kDorinfoDef)), call.frame.DropFilePath,
                 call.caller, call.term.clock.Now());
  call.frame.DropFileFound = path;
}

void WriteDorinfoDefFile(Call& call) {
  ReplaceFile(call.frame.DropFileFound, WriteDorinfoDef(call.caller),
              DropFileWriteLocation(kDorinfoDef));
}

}  // namespace talvo
