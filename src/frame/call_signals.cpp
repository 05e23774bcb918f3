/*
 * Connects the signals that end a call to the running call and to outside programs started during
 * it.
 */
#include "frame/call_signals.h"

#include "frame/carrier.h"
#include "frame/door_end.h"
#include "serial/line_signals.h"

namespace talvo {

int RunForCall(const std::vector<std::string>& argv, const ChildStdio& stdio) {
  return RunChild(argv, stdio, ChildStop{SignalWakeFd(), CallEndSignalled});
}

void EndCallIfSignalled(Call& call) {
  // In a local call a hang-up ends the call like a termination request.
  if (TerminationRequested() || (call.caller.LocalMode && HangUpSignalled()))
    DoorEnd(call, Farewell::kWithoutGoodbye);
  if (HangUpSignalled())
    OnCarrierLost(call);
}

}  // namespace talvo
