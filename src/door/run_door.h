#pragma once

#include <string>
#include <vector>

#include "door/door_state.h"
#include "frame/call.h"

namespace talvo {

// The door from start to end: the frame's start-up, the welcome and title screens, the prize
// draw, and then the prize claim or the subscription menu. args are the command line's words
// after the program name; random feeds the draw. Every way out ends the call.
[[noreturn]] void RunDoor(Call& call, const std::vector<std::string>& args, UniformSource random);

// Hands a run-time error of the door's own code to the error trap.
[[noreturn]] void DoorErrorHandler(Call& call, int errorNumber, int errorLine);

}  // namespace talvo
