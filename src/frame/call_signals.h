#pragma once

#include <string>
#include <vector>

#include "frame/call.h"
#include "platform/child_process.h"

namespace talvo {

// Runs an outside program (archiver, file transfer) during a call and waits for it; a signal
// that ends the call stops the program too, so the door never outwaits it. Its exit status.
int RunForCall(const std::vector<std::string>& argv, const ChildStdio& stdio);

// Ends the call at once when a signal has said so: a request to end without the goodbye texts, a
// hang-up as a lost carrier. Returns when no such signal came (or, before start-up is done, a
// hang-up only made the call local).
void EndCallIfSignalled(Call& call);

}  // namespace talvo
