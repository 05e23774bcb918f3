/*
 * Joins DOOR.SYS to the call: the reader gets the current clock time, the path found is kept, and
 * the writer later replaces that path.
 */
#include "frame/door_sys_file.h"

#include "dropfile/door_sys.h"
#include "dropfile/drop_file_selection.h"
#include "frame/drop_file_check.h"
#include "platform/file_io.h"

namespace talvo {

namespace {

constexpr int kHighestPort = 15;

}  // namespace

void ReadDoorSysFile(Call& call) {
  CallerRecord& caller = call.caller;
  caller.DropFileType = kDoorSys;
  const std::string path = FindExistingDropFile(call, kDoorSys);
  ReadDoorSys(ReadWholeFile(path, DropFileLocation(kDoorSys)), caller, call.term.clock.Now());
  call.frame.DropFileFound = path;
  // For port 0 or a port above 15, the local screen is left as it is.
  if (caller.ComPort >= 1 && caller.ComPort <= kHighestPort)
    call.term.screen.ClearWindow();
}

void WriteDoorSysFile(Call& call) {
  ReplaceFile(call.frame.DropFileFound, WriteDoorSys(call.caller), DropFileWriteLocation(kDoorSys));
}

}  // namespace talvo
