#include "frame/port_refresh.h"

namespace talvo {

bool IsPortRefreshDue(const CallerRecord& caller, int32_t idleSeconds) {
  const bool localCall = caller.LocalMode && caller.BaudRate == "LOCAL";
  const bool inWindow =
      (idleSeconds >= 50 && idleSeconds <= 55) || (idleSeconds >= 110 && idleSeconds <= 115);
  return inWindow && !localCall;
}

// Opening the line belongs to the serial line's own start-up, which remote calls bring with
// them; until then every call is local and never gets here.
void RefreshPort(Call&) {}

}  // namespace talvo
