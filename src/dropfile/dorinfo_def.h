#pragma once

#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace talvo {

// Fills the caller record from DORINFOx.DEF bytes (up to 13 lines). The node number is the
// x of the name at the end of dropFilePath (1 when it is no digit above 0); the format has
// no logon time, so now gives it. A number too large for its field raises RunTimeError 6
// at its line number, and the record is then left as it was.
void ReadDorinfoDef(const std::string& bytes, const std::string& dropFilePath, CallerRecord& caller,
                    const ClockTime& now);

// The DORINFOx.DEF bytes for the caller record: 12 lines, 13 when the file read had a
// line 13, each ended by CR LF, with the security level and the minutes left now.
std::string WriteDorinfoDef(const CallerRecord& caller);

}  // namespace talvo
