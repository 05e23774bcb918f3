#pragma once

#include <string>

#include "dropfile/caller_record.h"

namespace talvo {

// Fills the caller record from USERINFO.DAT bytes (up to 19 lines) over the values the
// DOOR.SYS beside it gave; every field the file does not name keeps its DOOR.SYS value, and
// so does the logon time when line 6 is blank. A number too large for its field raises
// RunTimeError 6 at its line number, and then the record is left as it was.
void ReadUserinfoDat(const std::string& bytes, CallerRecord& caller);

// The USERINFO.DAT bytes for the caller record: 19 lines, each ended by CR LF, with the
// minutes left brought up to date.
std::string WriteUserinfoDat(const CallerRecord& caller);

}  // namespace talvo
