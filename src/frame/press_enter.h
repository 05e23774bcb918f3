#pragma once

#include "frame/call.h"

namespace talvo {

// The standard pause: " Press <ENTER> to Continue " and a wait for ENTER from either side.
void PressEnter(Call& call);

}  // namespace talvo
