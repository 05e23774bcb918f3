#pragma once

#include "frame/call.h"

namespace talvo {

// USERS.SYS at the configured path with the PCBOARD.SYS beside it, PCBOARD.DAT and the
// caller's USERS record, into the caller record. A PCBOARD.SYS that is missing or shorter
// than its record ends the program after a word to the sysop.
void ReadUsersSysFile(Call& call);

// The USERS record, the PCBOARD.SYS beside USERS.SYS (blanked after a log-off, with the
// caller log written for a remote caller) and USERS.SYS itself, each written back in place.
void WriteUsersSysFile(Call& call);

}  // namespace talvo
