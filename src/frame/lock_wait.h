#pragma once

#include "frame/call.h"
#include "platform/locked_file.h"

namespace talvo {

// A lock wait during the call: cut short by SIGTERM, SIGHUP or the caller hanging up.
LockWait CallLockWait(Call& call);

// A lock wait with no caller to watch (the write-back at the end): cut short by a signal.
LockWait SignalledLockWait();

// Ends a call whose lock wait was cut short, noting in the error file that the step at line
// did not get its lock; the drop file is written back as at any end.
[[noreturn]] void EndAfterStoppedLockWait(Call& call, int line);

}  // namespace talvo
