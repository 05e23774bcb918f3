#pragma once

#include "door/door_state.h"

namespace talvo {

// Records the order or prize claim unless OrderStatus is "0", then returns the caller to the
// board without the goodbye texts.
[[noreturn]] void FinishCall(Door& door);

}  // namespace talvo
