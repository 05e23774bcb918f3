#include "frame/drop_file_formats.h"

#include "frame/callinfo_bbs_file.h"
#include "frame/door_sys_file.h"
#include "frame/dorinfo_def_file.h"
#include "frame/gtuser_bbs_file.h"
#include "frame/pcboard_file.h"
#include "frame/sfdoors_dat_file.h"
#include "frame/tribbs_sys_file.h"
#include "frame/userinfo_dat_file.h"
#include "frame/users_sys_file.h"

namespace talvo {

namespace {

// GTUSER.BBS is never written back: the BBS keeps the caller's time itself.
void WriteNothing(Call&) {}

// The one place where a format's reader and writer are joined to the frame.
constexpr DropFileHandling kFormats[] = {
    {kPcboardSys, ReadPcboardSysFile, WritePcboardSysFile},
    {kUsersSys, ReadUsersSysFile, WriteUsersSysFile},
    {kDoorSys, ReadDoorSysFile, WriteDoorSysFile},
    {kCallinfoBbs, ReadCallinfoBbsFile, WriteCallinfoBbsFile},
    {kDorinfoDef, ReadDorinfoDefFile, WriteDorinfoDefFile},
    {kSfdoorsDat, ReadSfdoorsDatFile, WriteSfdoorsDatFile},
    {kUserinfoDat, ReadUserinfoDatFile, WriteUserinfoDatFile},
    {kGtuserBbs, ReadGtuserBbsFile, WriteNothing},
    {kTribbsSys, ReadTribbsSysFile, WriteTribbsSysFile},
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
