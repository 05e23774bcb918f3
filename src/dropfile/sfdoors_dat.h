#pragma once

#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace talvo {

// Fills the caller record from SFDOORS.DAT bytes (up to 33 lines). The call counts as
// begun now, today being the last call; the file's seconds-of-the-day logon gives only the
// logon time shown. A number too large for its field raises RunTimeError 6 at its line
// and leaves the record as it was.
void ReadSfdoorsDat(const std::string& bytes, CallerRecord& caller, const ClockTime& now);

// The SFDOORS.DAT bytes for the caller record: 32 lines, or 33 when the file had a 33rd,
// each ended by CR LF, with the minutes left and the error-correction word brought up to
// date.
std::string WriteSfdoorsDat(const CallerRecord& caller);

}  // namespace talvo
