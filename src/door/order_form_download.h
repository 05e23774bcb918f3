#pragma once

#include "door/door_state.h"

namespace talvo {

// The order form offered for download from the menu. Never returns.
[[noreturn]] void DownloadOrderForm(Door& door);

}  // namespace talvo
