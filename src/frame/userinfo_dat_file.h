#pragma once

#include "frame/call.h"

namespace talvo {

// The DOOR.SYS in the directory of the configured USERINFO.DAT, then USERINFO.DAT itself,
// into the caller record; each has its own existence check.
void ReadUserinfoDatFile(Call& call);

// The caller record back into the USERINFO.DAT that was read, replaced whole, with the
// logged-off line set when the caller is being logged off; DOOR.SYS stays as the BBS wrote
// it.
void WriteUserinfoDatFile(Call& call);

}  // namespace talvo
