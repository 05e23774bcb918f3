#pragma once

#include <cstdint>
#include <string>

#include "dropfile/caller_record.h"
#include "frame/caller_keys.h"
#include "platform/os.h"
#include "term/terminal.h"

namespace talvo {

// The frame's own values for one call.
struct FrameState {
  bool FrameStarted = false;
  bool CarrierGone = false;
  bool FossilMode = false;
  int IrqNumber = 0;
  // The command line asked for a local call.
  bool LocalCommandLine = false;
  std::string CommandLine;
  std::string ConfigPath;
  // Case kept as the sysop wrote it; the environment's values put in for its tokens.
  std::string DropFilePath;
  // The drop file as found on disk (its name may differ in case), written back at the end.
  std::string DropFileFound;
  std::string BbsName;
  // The configuration file's line after the frame's own: the door's daily attempt limit.
  std::string AttemptLimitText;
  // While set, the line's carrier event ends the call.
  bool CarrierWatchArmed = false;
  int32_t LastActivity = 0;
  int KeyboardTimeout = 0;
  int LastKeyCode = 0;
  // What the caller's bytes are read as, kept across reads and inputs.
  CallerKeys RemoteKeys;
  bool NoLineEnd = false;
  bool ChatActive = false;
  // A run-time error still recorded when the call ends (noted in LINTEL.ERR).
  int PendingErrorNumber = 0;
  int PendingErrorLine = 0;
};

// One caller's call: the caller record, the terminal output, the frame's values and the
// platform services. Passed by reference to everything that takes part in the call.
struct Call {
  Call(Line& line, SysopConsole& console, Clock& clock, Os& operatingSystem)
      : term(caller, line, console, clock), os(operatingSystem) {}
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  CallerRecord caller;
  Terminal term;
  FrameState frame;
  Os& os;

  int32_t SecondsNow() { return SecondOfDay(term.clock.Now()); }
};

}  // namespace talvo
