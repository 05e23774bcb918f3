#include "frame/drop_file_formats.h"

#include "frame/door_sys_file.h"

namespace talvo {

namespace {

// GTUSER.BBS is never written back: the BBS keeps the caller's time itself.
void WriteNothing(Call&) {}

// The one place where a format's reader and writer are joined to the frame.
constexpr DropFileHandling kFormats[] = {
    {kPcboardSys, "PCBOARD.SYS", nullptr, nullptr},
    {kUsersSys, "USERS.SYS", nullptr, nullptr},
    {kDoorSys, "DOOR.SYS", ReadDoorSysFile, WriteDoorSysFile},
    {kCallinfoBbs, "CALLINFO.BBS", nullptr, nullptr},
    {kDorinfoDef, "DORINFOx.DEF", nullptr, nullptr},
    {kSfdoorsDat, "SFDOORS.DAT", nullptr, nullptr},
    {kUserinfoDat, "USERINFO.DAT", nullptr, nullptr},
    {kGtuserBbs, "GTUSER.BBS", nullptr, WriteNothing},
    {kTribbsSys, "TRIBBS.SYS", nullptr, nullptr},
};

}  // namespace

const DropFileHandling* DropFileHandlingFor(int dropFileType) {
  for (const DropFileHandling& handling : kFormats) {
    if (handling.format == dropFileType)
      return &handling;
  }
  return nullptr;
}

}  // namespace talvo
