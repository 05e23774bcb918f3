#pragma once

#include "frame/call.h"

namespace talvo {

// Switches the sysop's view of the call off (the local screen cleared, nothing shown from
// then on) or back on (only the status rows and what is written afterwards).
void ToggleLocalDisplay(Call& call);

}  // namespace talvo
