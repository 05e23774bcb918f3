/*
 * Reads PCBOARD.SYS beside USERS.SYS, then PCBOARD.DAT with the caller's USERS record, then
 * USERS.SYS itself, into a copy of the caller record that replaces it only when every step
 * succeeds. Writing goes back in the order USERS record, PCBOARD.SYS, USERS.SYS.
 */
#include "frame/users_sys_file.h"

#include "dropfile/drop_file_selection.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/users_sys.h"
#include "frame/binary_record_file.h"
#include "frame/pcboard_file.h"
#include "frame/remote_start.h"
#include "platform/call_end.h"
#include "platform/file_io.h"
#include "term/print_direct.h"

namespace talvo {

namespace {

constexpr size_t kUsersSysNameLength = 9;

std::string PcboardSysBeside(const std::string& usersSysPath) {
  // Strips the nine characters of USERS.SYS: /pcb/USERS.SYS gives /pcb/PCBOARD.SYS, and a path
  // shorter than that gives a bare PCBOARD.SYS.
  const size_t keep =
      usersSysPath.size() < kUsersSysNameLength ? 0 : usersSysPath.size() - kUsersSysNameLength;
  return FindDropFile(usersSysPath.substr(0, keep) + "PCBOARD.SYS");
}

// A PCBOARD.SYS that cannot be read counts as empty.
std::string PcboardSysBytesBeside(const std::string& usersSysPath) {
  try {
    return ReadWholeFile(PcboardSysBeside(usersSysPath), kPcboardSysLocation);
  } catch (const RunTimeError&) {
    // The empty result fails the size check in ReadUsersSysFile, so an unreadable file is refused
    // like a short one.
    return {};
  }
}

[[noreturn]] void RefuseShortPcboardSys(Call& call) {
  Screen& screen = call.term.screen;
  screen.Ring();
  PrintDirect(screen, "Error reading PCBOARD.SYS");
  screen.NewLine();
  // Gives the sysop four seconds, or until a key, to read the message before the start fails.
  DelayOrKey(call.term, 4);
  throw CallEnded{kStartFailedExitCode};
}

}  // namespace

void ReadUsersSysFile(Call& call) {
  call.caller.DropFileType = kUsersSys;
  const std::string& dropFilePath = call.frame.DropFilePath;
  const std::string pcboardSys = PcboardSysBytesBeside(dropFilePath);
  if (pcboardSys.size() < kPcboardSysSize)
    RefuseShortPcboardSys(call);
  // Filled apart, so that a file that fails half-way leaves nothing in the call's record.
  CallerRecord caller = call.caller;
  ReadPcboardSys(pcboardSys, kUsersSys, caller);
  EndWithoutConnectSpeed(caller);
  ReadPcboardDatAndUsersRecord(caller, dropFilePath, kUsersSys);
  const std::string path = FindDropFile(dropFilePath);
  ReadUsersSys(ReadWholeFile(path, kUsersSysLocation), caller);
  call.caller = caller;
  call.frame.DropFileFound = path;
}

void WriteUsersSysFile(Call& call) {
  const CallerRecord& caller = call.caller;
  WriteUsersRecordFile(caller);
  const std::string pcboardPath = PcboardSysBeside(call.frame.DropFilePath);
  if (caller.LogoffRequested) {
    // The third argument is true for a remote call and false for a local one.
    WriteLogoffRecords(call, pcboardPath, !caller.LocalMode);
  } else {
    WriteInPlace(pcboardPath, 0, UpdatedPcboardSys(caller, kUsersSys), kPcboardSysWriteLocation);
  }
  WriteInPlace(call.frame.DropFileFound, 0, UpdatedUsersSys(caller, call.term.clock.Now()),
               kUsersSysWriteLocation);
}

}  // namespace talvo
