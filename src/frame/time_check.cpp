#include "frame/time_check.h"

#include "frame/door_end.h"
#include "frame/frame_text.h"
#include "frame/port_refresh.h"
#include "platform/clock.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

constexpr int kShortestKeyboardTimeout = 60;
constexpr int kDefaultKeyboardTimeout = 300;
constexpr int kFewestMinutesLeft = 2;

// A limit below a minute is taken as unset.
int KeyboardTimeoutInForce(const FrameState& frame) {
  return frame.KeyboardTimeout < kShortestKeyboardTimeout ? kDefaultKeyboardTimeout
                                                          : frame.KeyboardTimeout;
}

[[noreturn]] void EndForInactivity(Call& call) {
  const int limit = call.frame.KeyboardTimeout;
  const std::string minutes =
      SignedNumber(limit / 60) + "." + std::to_string(limit % 60 * 100 / 60);
  NewLines(call.term, 2);
  ShowText(call.term, "Keyboard timeout after" + minutes + " minutes . . .",
           TextStyle(12).Bell().Nl().Ctr());
  Delay(call.term, 3);
  DoorEnd(call, Farewell::kWithGoodbye);
}

[[noreturn]] void EndForTimeLimit(Call& call) {
  NewLines(call.term, 1);
  ShowText(call.term, "Sorry, but your time has expired!", TextStyle(12).Bell().Nl().Ctr());
  DoorEnd(call, Farewell::kWithGoodbye);
}

}  // namespace

int32_t SecondsToTimeCheckAction(const Call& call, int32_t nowSecond) {
  const FrameState& frame = call.frame;
  // An unset last activity is taken as the present second, and a call short of time ends, at
  // the next TimeCheck.
  if (frame.LastActivity < 1 || call.caller.TimeLeft < kFewestMinutesLeft)
    return 1;
  const int32_t idle = SecondsSince(frame.LastActivity, nowSecond);
  int32_t seconds = KeyboardTimeoutInForce(frame) + 1 - idle;
  // From the next second on: this one's refresh, if due, has been made.
  const int32_t toRefresh = SecondsToPortRefresh(call.caller, idle + 1);
  if (toRefresh >= 0 && toRefresh + 1 < seconds)
    seconds = toRefresh + 1;
  return seconds < 1 ? 1 : seconds;
}

void TimeCheck(Call& call) {
  FrameState& frame = call.frame;
  if (frame.LastActivity < 1)
    frame.LastActivity = call.SecondsNow();
  const int32_t idle = SecondsSince(frame.LastActivity, call.SecondsNow());
  frame.KeyboardTimeout = KeyboardTimeoutInForce(frame);

  if (idle > frame.KeyboardTimeout)
    EndForInactivity(call);
  if (call.caller.TimeLeft < kFewestMinutesLeft)
    EndForTimeLimit(call);

  call.term.screen.Locate(call.term.CursorRow, call.term.CursorColumn);
  if (IsPortRefreshDue(call.caller, idle))
    RefreshPort(call);
}

}  // namespace talvo
