#pragma once

#include "frame/call.h"

namespace talvo {

// The caller's carrier is gone. Before start-up the call just turns local; after it the
// sysop is told on the local screen and the call ends without goodbye.
void OnCarrierLost(Call& call);

}  // namespace talvo
