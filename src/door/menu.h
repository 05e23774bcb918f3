#pragma once

#include "door/door_state.h"

namespace talvo {

// The price menu: order by card, download the order form, or leave. Never returns.
[[noreturn]] void SubscriptionMenu(Door& door);

}  // namespace talvo
