#pragma once

#include <string>

#include "dropfile/caller_record.h"

namespace talvo {

// Fills the caller record from CALLINFO.BBS bytes (up to 36 lines; 31 to 36 may be missing).
// A number too large for its field raises RunTimeError 6 at its line number, and the record
// is then left as it was.
void ReadCallinfoBbs(const std::string& bytes, CallerRecord& caller);

// The 36 lines of CALLINFO.BBS for the caller record, each ended by CR LF, with the minutes
// left and used now. A connect speed that no speed code stands for is written as it was
// read, so the BBS finds its own line 2 again.
std::string WriteCallinfoBbs(const CallerRecord& caller);

}  // namespace talvo
