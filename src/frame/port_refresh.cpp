/*
 * Decides when an idle remote line is reopened and reopens it. Idle seconds are matched against
 * two windows, and a local call whose connect speed reads LOCAL is never refreshed.
 */
#include "frame/port_refresh.h"

#include "frame/caller_line.h"
#include "frame/carrier.h"

namespace talvo {

namespace {

struct RefreshWindow {
  int32_t first;
  int32_t last;
};
constexpr RefreshWindow kRefreshWindows[] = {{50, 55}, {110, 115}};

bool RefreshesPort(const CallerRecord& caller) {
  return !(caller.LocalMode && caller.BaudRate == "LOCAL");
}

}  // namespace

bool IsPortRefreshDue(const CallerRecord& caller, int32_t idleSeconds) {
  return SecondsToPortRefresh(caller, idleSeconds) == 0;
}

int32_t SecondsToPortRefresh(const CallerRecord& caller, int32_t idleSeconds) {
  if (!RefreshesPort(caller))
    return -1;
  for (const RefreshWindow& window : kRefreshWindows) {
    // The windows are scanned in order: idle 30 gives 20, 53 gives 0, 60 gives 50, and past 115
    // the loop ends at -1.
    if (idleSeconds <= window.last)
      return idleSeconds >= window.first ? 0 : window.first - idleSeconds;
  }
  return -1;
}

void RefreshPort(Call& call) {
  Line& line = call.term.line;
  // Disarmed so that a carrier event from the close is not taken for a hang-up.
  call.frame.CarrierWatchArmed = false;
  line.ClosePort();
  Delay(call.term, 2);
  OpenCallerLine(call);
  if (line.CarrierLost()) {
    OnCarrierLost(call);
    return;
  }
  call.frame.CarrierWatchArmed = true;
  // A line that comes back with carrier makes the call a remote one again.
  call.caller.LocalMode = false;
}

}  // namespace talvo
