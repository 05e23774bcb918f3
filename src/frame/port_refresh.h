#pragma once

#include <cstdint>

#include "frame/call.h"

namespace talvo {

// An idle remote line is closed and opened again twice in a stretch of idleness (50-55 and
// 110-115 seconds), in case the port stopped delivering what it receives.
bool IsPortRefreshDue(const CallerRecord& caller, int32_t idleSeconds);
// Whole seconds of further idleness until a refresh is due; 0 when it is due now, -1 when no
// further one comes in this stretch.
int32_t SecondsToPortRefresh(const CallerRecord& caller, int32_t idleSeconds);

// Closes the caller's line and opens it again as at start-up; a line that comes back
// without a carrier ends the call.
void RefreshPort(Call& call);

}  // namespace talvo
