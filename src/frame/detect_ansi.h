#pragma once

#include "frame/call.h"

namespace talvo {

// Asks the caller's terminal whether it takes ANSI.
void DetectAnsi(Call& call);

}  // namespace talvo
