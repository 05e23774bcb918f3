/*
 * Starts a remote call. It reads the configuration file and copies its paths and names into the
 * frame and caller record, then picks the drop-file handling from the drop-file name and runs its
 * read. Configuration errors go to FrameErrorHandler and drop-file errors to DropFileErrorHandler,
 * and both end the program. A name with no handling ends it with kStartFailedExitCode after a
 * message on the local screen.
 */
#include "frame/remote_start.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dropfile/drop_file_selection.h"
#include "dropfile/number_conversion.h"
#include "frame/configuration_file.h"
#include "frame/drop_file_formats.h"
#include "frame/error_handlers.h"
#include "platform/call_end.h"
#include "platform/file_io.h"
#include "term/print_direct.h"

namespace talvo {

namespace {

// Errors reading the configuration file report line 0; a missing line reports its number.
constexpr int kConfigurationLocation = 0;
// Configuration lines after the frame's four. GTUSER.BBS gives neither port nor node, so
// for it lines 5 and 6 do, and the door's line moves down to 7.
constexpr int kFirstFurtherLine = 5;
constexpr int kAttemptLimitLine = 5;
constexpr int kGtuserPortLine = 5;
constexpr int kGtuserNodeLine = 6;
constexpr int kGtuserAttemptLimitLine = 7;

std::string Environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

const std::string& FurtherLine(const ConfigurationFile& file, int number) {
  return file.furtherLines[static_cast<size_t>(number - kFirstFurtherLine)];
}

int16_t NumberAtLeastOne(const ConfigurationFile& file, int number) {
  // Values below 1 become 1, so port and node are at least 1.
  return std::max<int16_t>(Int16Value(FurtherLine(file, number), number), 1);
}

void TakeConfiguration(Call& call, const ConfigurationFile& file) {
  FrameState& frame = call.frame;
  CallerRecord& caller = call.caller;
  frame.DropFilePath = file.dropFilePath;
  frame.BbsName = file.bbsName;
  caller.SysopFirstName = file.sysopFirstName;
  caller.SysopLastName = file.sysopLastName;
  caller.SysopName = file.sysopFirstName + " " + file.sysopLastName;
  // The format is chosen from the drop-file path alone, which has just been taken from the file.
  if (SelectDropFileFormat(frame.DropFilePath) != kGtuserBbs) {
    frame.AttemptLimitText = FurtherLine(file, kAttemptLimitLine);
    return;
  }
  caller.ComPort = NumberAtLeastOne(file, kGtuserPortLine);
  caller.NodeNumber = NumberAtLeastOne(file, kGtuserNodeLine);
  frame.AttemptLimitText = FurtherLine(file, kGtuserAttemptLimitLine);
}

void ReadConfiguration(Call& call) {
  try {
    // Read errors here report location 0.
    const std::string bytes = ReadWholeFile(call.frame.ConfigPath, kConfigurationLocation);
    TakeConfiguration(call, ParseConfigurationFile(bytes, Environment));
  } catch (const RunTimeError& error) {
    // The handler does not return, so a failed configuration never reaches the drop-file read.
    FrameErrorHandler(call, error);
  }
}

// Ends the start before the caller's line is opened, so the caller receives nothing.
[[noreturn]] void RefuseDropFileName(Call& call) {
  Screen& screen = call.term.screen;
  screen.Ring();
  // The empty first text leaves a blank line above the message.
  for (const char* text :
       {"", "Configuration error!  You must specify the path to one of the following:",
        "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
        "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS."}) {
    PrintDirect(screen, text);
    screen.NewLine();
  }
  Delay(call.term, 3);
  throw CallEnded{kStartFailedExitCode};
}

}  // namespace

void ReadConfigurationAndDropFile(Call& call) {
  ReadConfiguration(call);
  // The configuration has to be read first, since it supplies DropFilePath.
  const DropFileHandling* handling =
      DropFileHandlingFor(SelectDropFileFormat(call.frame.DropFilePath));
  if (!handling)
    RefuseDropFileName(call);
  try {
    // Each format's own reader fills the caller record.
    handling->read(call);
  } catch (const RunTimeError& error) {
    DropFileErrorHandler(call, error);
  }
}

}  // namespace talvo
