#pragma once

#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace talvo {

// Fills the caller record from DOOR.SYS bytes (up to 52 lines); now gives the logon time
// when the file holds none. A number too large for its field raises RunTimeError 6.
void ReadDoorSys(const std::string& bytes, CallerRecord& caller, const ClockTime& now);

// The DOOR.SYS bytes for the caller record: 32, 33 or 52 lines, each ended by CR LF, with
// the minutes left brought up to date.
std::string WriteDoorSys(const CallerRecord& caller);

}  // namespace talvo
