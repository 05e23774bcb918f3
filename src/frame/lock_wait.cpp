#include "frame/lock_wait.h"

#include "frame/door_end.h"
#include "serial/line_signals.h"

namespace talvo {

namespace {

bool CallEnding() {
  return TerminationRequested() || HangUpSignalled();
}

}  // namespace

LockWait CallLockWait(Call& call) {
  Line& line = call.term.line;
  LockWait wait;
  wait.wakeFd = SignalWakeFd();
  wait.hangUpFd = line.PollFd();
  wait.stop = [&line] { return CallEnding() || line.CarrierLost(); };
  return wait;
}

LockWait SignalledLockWait() {
  LockWait wait;
  wait.wakeFd = SignalWakeFd();
  wait.stop = CallEnding;
  return wait;
}

void EndAfterStoppedLockWait(Call& call, int line) {
  call.frame.PendingErrorNumber = kLockedByAnotherErrorNumber;
  call.frame.PendingErrorLine = line;
  DoorEnd(call, "N");
}

}  // namespace talvo
