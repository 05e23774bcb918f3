#pragma once

#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace talvo {

// Fills the caller record from TRIBBS.SYS bytes (up to 18 lines), the sysop's name
// included. Lines are taken as the BBS wrote them, blanks and all, except the expert,
// ANSI, error-correction and sysop lines. The call counts as begun now. A number too large
// for its field raises RunTimeError 6 at its line and leaves the record as it was.
void ReadTribbsSys(const std::string& bytes, CallerRecord& caller, const ClockTime& now);

// The 18 lines of TRIBBS.SYS for the caller record, each ended by CR LF, with the minutes
// left and the ANSI flag brought up to date.
std::string WriteTribbsSys(const CallerRecord& caller);

}  // namespace talvo
