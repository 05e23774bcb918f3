/*
 * Reads and writes PCBoard's drop files. PCBOARD.SYS is read into a copy of the caller record,
 * which must carry a connect speed; PCBOARD.DAT and the caller's fixed-size USERS record are then
 * read into the same copy. Only a read that finishes replaces call.caller. At the end the USERS
 * record is written back at its offset, and PCBOARD.SYS is either updated or, after a log-off,
 * replaced by its log-off form with caller-log records appended.
 */
#include "frame/pcboard_file.h"

#include <cstdlib>

#include "dropfile/drop_file_selection.h"
#include "dropfile/pcboard_sys.h"
#include "frame/binary_record_file.h"
#include "frame/drop_file_check.h"
#include "frame/remote_start.h"
#include "platform/call_end.h"
#include "platform/file_io.h"

namespace talvo {

namespace {

std::string PcbdatVariable() {
  const char* value = std::getenv("PCBDAT");
  // An unset variable is handed on as empty text.
  return value ? value : "";
}

}  // namespace

void EndWithoutConnectSpeed(const CallerRecord& caller) {
  // No message is shown; the start ends with exit code 3.
  if (caller.BaudRate.empty())
    throw CallEnded{kStartFailedExitCode};
}

void ReadPcboardDatAndUsersRecord(CallerRecord& caller, const std::string& dropFilePath,
                                  DropFileFormat format) {
  const std::string datPath = FindDropFile(PcboardDatPath(dropFilePath, format, PcbdatVariable()));
  ReadPcboardDat(ReadWholeFile(datPath, kPcboardDatLocation), caller);
  // The USERS path and record number come from the caller record the reads above filled, so this
  // read has to follow them.
  const std::string record = ReadRecord(FindDropFile(caller.UsersFilePath), caller.UserRecordNumber,
                                        kUsersRecordSize, kUsersFileLocation);
  ReadUsersRecord(record, format, caller);
}

void ReadPcboardSysFile(Call& call) {
  call.caller.DropFileType = kPcboardSys;
  const std::string path = FindExistingDropFile(call, kPcboardSys);
  // Filled apart, so that a file that fails half-way leaves nothing in the call's record.
  CallerRecord caller = call.caller;
  ReadPcboardSys(ReadWholeFile(path, kPcboardSysLocation), kPcboardSys, caller);
  // Checked before PCBOARD.DAT is looked for, so a missing speed stops the start before that read.
  EndWithoutConnectSpeed(caller);
  ReadPcboardDatAndUsersRecord(caller, call.frame.DropFilePath, kPcboardSys);
  // The copy replaces the call's record only once every read has returned.
  call.caller = caller;
  call.frame.DropFileFound = path;
}

void WriteUsersRecordFile(const CallerRecord& caller) {
  const std::string record = UpdatedUsersRecord(caller);
  // Records count from 1: record 3 starts at 2 x kUsersRecordSize.
  const size_t offset = static_cast<size_t>(caller.UserRecordNumber - 1) * kUsersRecordSize;
  WriteInPlace(FindDropFile(caller.UsersFilePath), offset, record, kUsersFileWriteLocation);
}

void WriteLogoffRecords(Call& call, const std::string& pcboardPath, bool callerLog) {
  const CallerRecord& caller = call.caller;
  WriteInPlace(pcboardPath, 0, LogoffPcboardSys(caller), kPcboardSysWriteLocation);
  if (callerLog) {
    AppendRecords(CallerLogName(caller), kCallerLogRecordSize,
                  CallerLogRecords(caller, call.term.ProgramTitle, call.term.clock.Now()),
                  kCallerLogLocation);
  }
}

void WritePcboardSysFile(Call& call) {
  const CallerRecord& caller = call.caller;
  WriteUsersRecordFile(caller);
  // The USERS record has already been written; a log-off takes the other write to PCBOARD.SYS.
  if (caller.LogoffRequested) {
    WriteLogoffRecords(call, call.frame.DropFileFound, true);
    return;
  }
  // Written back at the path the read found, from offset 0.
  WriteInPlace(call.frame.DropFileFound, 0, UpdatedPcboardSys(caller, kPcboardSys),
               kPcboardSysWriteLocation);
}

}  // namespace talvo
