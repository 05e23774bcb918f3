#pragma once

#include "door/door_state.h"

namespace talvo {

// Appends the order or prize claim to ORDER.DAT as the caller confirms it, before any
// further text or pause, so that no way the call ends afterwards loses it; FinishCall then
// records nothing more.
void RecordOrder(Door& door);

// Records the order or prize claim unless nothing more is to be recorded, then returns the
// caller to the board without the goodbye texts.
[[noreturn]] void FinishCall(Door& door);

}  // namespace talvo
