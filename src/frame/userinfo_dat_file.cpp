/*
 * Reads the DOOR.SYS in USERINFO.DAT's directory by pointing the drop-file path at it for that one
 * read, then USERINFO.DAT itself; only USERINFO.DAT is written back.
 */
#include "frame/userinfo_dat_file.h"

#include <string>

#include "dropfile/drop_file_selection.h"
#include "dropfile/userinfo_dat.h"
#include "frame/door_sys_file.h"
#include "frame/drop_file_check.h"
#include "platform/file_io.h"

namespace talvo {

namespace {

constexpr size_t kUserinfoNameLength = 12;

// Points the configured drop-file path at the DOOR.SYS beside USERINFO.DAT for as long as
// the DOOR.SYS reader runs, however it ends.
class DoorSysBeside {
 public:
  explicit DoorSysBeside(std::string& dropFilePath)
      : dropFilePath_(dropFilePath), userinfoPath_(dropFilePath) {
    // Drops the 12 characters of USERINFO.DAT from the end: /bbs/USERINFO.DAT becomes
    // /bbs/DOOR.SYS.
    dropFilePath_ =
        userinfoPath_.substr(0, userinfoPath_.size() - kUserinfoNameLength) + "DOOR.SYS";
  }
  // Also runs when the DOOR.SYS read throws, putting the configured path back.
  ~DoorSysBeside() { dropFilePath_ = userinfoPath_; }
  DoorSysBeside(const DoorSysBeside&) = delete;
  DoorSysBeside& operator=(const DoorSysBeside&) = delete;

 private:
  std::string& dropFilePath_;
  const std::string userinfoPath_;
};

}  // namespace

void ReadUserinfoDatFile(Call& call) {
  {
    // The inner block ends the guard before the USERINFO.DAT lookup, which needs the restored
    // path.
    const DoorSysBeside doorSys(call.frame.DropFilePath);
    ReadDoorSysFile(call);
  }
  // Set after the DOOR.SYS read, so the record ends typed as USERINFO.DAT.
  call.caller.DropFileType = kUserinfoDat;
  const std::string path = FindExistingDropFile(call, kUserinfoDat);
  ReadUserinfoDat(ReadWholeFile(path, DropFileLocation(kUserinfoDat)), call.caller);
  call.frame.DropFileFound = path;
}

void WriteUserinfoDatFile(Call& call) {
  if (call.caller.LogoffRequested)
    call.caller.UserInfoLine16 = "Y";
  ReplaceFile(call.frame.DropFileFound, WriteUserinfoDat(call.caller),
              DropFileWriteLocation(kUserinfoDat));
}

}  // namespace talvo
