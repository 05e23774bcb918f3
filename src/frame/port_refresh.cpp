#include "frame/port_refresh.h"

#include "frame/caller_line.h"
#include "frame/carrier.h"

namespace talvo {

bool IsPortRefreshDue(const CallerRecord& caller, int32_t idleSeconds) {
  const bool localCall = caller.LocalMode && caller.BaudRate == "LOCAL";
  const bool inWindow =
      (idleSeconds >= 50 && idleSeconds <= 55) || (idleSeconds >= 110 && idleSeconds <= 115);
  return inWindow && !localCall;
}

void RefreshPort(Call& call) {
  Line& line = call.term.line;
  call.frame.CarrierWatchArmed = false;
  line.ClosePort();
  Delay(call.term, 2);
  OpenCallerLine(call);
  if (line.CarrierLost()) {
    OnCarrierLost(call);
    return;
  }
  call.frame.CarrierWatchArmed = true;
  call.caller.LocalMode = false;
}

}  // namespace talvo
