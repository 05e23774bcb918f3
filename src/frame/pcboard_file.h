#pragma once

#include <string>

#include "frame/call.h"

namespace talvo {

// PCBOARD.SYS at the configured path, then PCBOARD.DAT and the caller's USERS record, into
// the caller record. An empty connect speed ends the program at once, silently.
void ReadPcboardSysFile(Call& call);

// The caller's USERS record and PCBOARD.SYS written back in place; after a log-off from the
// door PCBOARD.SYS is blanked and the caller log gets its four records.
void WritePcboardSysFile(Call& call);

// Shared with USERS.SYS, which takes the same files beside it.

// Ends the start with no word when the BBS gave no connect speed.
void EndWithoutConnectSpeed(const CallerRecord& caller);

// PCBOARD.DAT (the PCBDAT environment variable names it, else it lies beside the drop file)
// and the caller's USERS record, taking the fields the format reads from them.
void ReadPcboardDatAndUsersRecord(CallerRecord& caller, const std::string& dropFilePath,
                                  DropFileFormat format);

// The held USERS record with the caller's fields, back in its place in the USERS file.
void WriteUsersRecordFile(const CallerRecord& caller);

// The log-off PCBOARD.SYS at pcboardPath and, when callerLog, the caller log's records.
void WriteLogoffRecords(Call& call, const std::string& pcboardPath, bool callerLog);

}  // namespace talvo
