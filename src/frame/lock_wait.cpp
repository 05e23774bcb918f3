/*
 * Builds LockWait values that let a wait for a file lock stop early, each with a descriptor to
 * poll and a stop test; once a wait stops, the call is ended here.
 */
#include "frame/lock_wait.h"

#include "frame/door_end.h"
#include "serial/line_signals.h"

namespace talvo {

LockWait CallLockWait(Call& call) {
  Line& line = call.term.line;
  LockWait wait;
  wait.wakeFd = SignalWakeFd();
  wait.hangUpFd = line.PollFd();
  // The lambda holds a reference to the line, so the returned wait must not outlive the call.
  wait.stop = [&line] { return CallEndSignalled() || line.CarrierLost(); };
  return wait;
}

LockWait SignalledLockWait() {
  LockWait wait;
  wait.wakeFd = SignalWakeFd();
  wait.stop = CallEndSignalled;
  return wait;
}

void EndAfterStoppedLockWait(Call& call, int line) {
  // Left pending in the frame for DoorEnd to report.
  call.frame.PendingErrorNumber = kLockedByAnotherErrorNumber;
  call.frame.PendingErrorLine = line;
  DoorEnd(call, Farewell::kWithoutGoodbye);
}

}  // namespace talvo
