#pragma once

#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace talvo {

// Fills the caller record from GTUSER.BBS bytes: one line of blank-separated fields, the
// first character the caller's privilege. now gives the minutes already spent since the
// logon time at the end of the line. The port and node are not in the file and are left as
// they are. An empty file or line, or a line with fewer than nine blanks, raises
// RunTimeError 62 (Input Past End); a number too large for its field raises 6. The record
// is changed only when the whole line was read.
void ReadGtuserBbs(const std::string& bytes, CallerRecord& caller, const ClockTime& now);

}  // namespace talvo
