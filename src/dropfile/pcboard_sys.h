#pragma once

#include <cstddef>
#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace talvo {

// PCBoard's binary drop file PCBOARD.SYS, the BBS's PCBOARD.DAT that names the USERS file
// and the caller log, and the caller's 400-byte USERS record. The same pieces serve
// USERS.SYS (format code 2), which takes fewer fields from them.

constexpr size_t kPcboardSysSize = 128;
constexpr size_t kUsersRecordSize = 400;
constexpr size_t kCallerLogRecordSize = 64;

// Location numbers reported with a run-time error, by the step that failed.
constexpr int kPcboardSysLocation = 50;
constexpr int kPcboardDatLocation = 51;
constexpr int kUsersFileLocation = 52;
constexpr int kCallerLogLocation = 53;
constexpr int kPcboardSysWriteLocation = 55;
constexpr int kUsersFileWriteLocation = 56;

// Takes the fields of the record at the start of the bytes for the format (kPcboardSys or
// kUsersSys) and holds the record in PcboardSysBytes. Bytes after the first 128 are not
// part of it. Fewer than 128 bytes raise RunTimeError 62 (Input past end).
void ReadPcboardSys(const std::string& bytes, DropFileFormat format, CallerRecord& caller);

// PCBOARD.DAT's path: pcbdat when not empty, else beside the drop file.
std::string PcboardDatPath(const std::string& dropFilePath, DropFileFormat format,
                           const std::string& pcbdat);

// Takes the USERS file's path and the caller log's base path from PCBOARD.DAT, and turns a
// blank sysop-next flag into "X" when line 78 says -1. Fewer than 119 lines raise
// RunTimeError 62.
void ReadPcboardDat(const std::string& bytes, CallerRecord& caller);

// Takes the caller's fields from the USERS record and holds it in UsersRecordBytes. A
// record of another size raises RunTimeError 62.
void ReadUsersRecord(const std::string& record, DropFileFormat format, CallerRecord& caller);

// The held USERS record with the caller's fields put back. A security level or page length
// that does not fit its byte raises RunTimeError 6 (Overflow).
std::string UpdatedUsersRecord(const CallerRecord& caller);

// The held PCBOARD.SYS record with what the call changed put back; the language extension
// only for format code 1.
std::string UpdatedPcboardSys(const CallerRecord& caller, DropFileFormat format);

// The record that replaces PCBOARD.SYS when the caller is logged off from the door: the
// four flags and the sysop-next flag, blanks after them.
std::string LogoffPcboardSys(const CallerRecord& caller);

// The caller log's name for the caller's node.
std::string CallerLogName(const CallerRecord& caller);

// The four 64-byte caller-log records of a log-off from the door.
std::string CallerLogRecords(const CallerRecord& caller, const std::string& programTitle,
                             const ClockTime& now);

}  // namespace talvo
