#pragma once

#include "frame/call.h"

namespace talvo {

// DOOR.SYS at the configured path into the caller record: the existence check, the file's
// 52 lines, and the local screen cleared for a call on a real port (1-15).
void ReadDoorSysFile(Call& call);

// The caller record back into the DOOR.SYS that was read, replaced whole.
void WriteDoorSysFile(Call& call);

}  // namespace talvo
