#pragma once

#include "frame/call.h"

namespace talvo {

// Opens the caller's line on the drop file's port, the speed left as the BBS set it: the
// stdio line in FOSSIL mode, the serial device otherwise. A stdio line that does not answer
// ends the call with "Fossil driver not initialized!"; a device that cannot be opened is a
// frame run-time error.
void OpenCallerLine(Call& call);

}  // namespace talvo
