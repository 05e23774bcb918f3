#include "term/terminal.h"

#include <algorithm>
#include <cstdint>

#include "serial/line_signals.h"

namespace talvo {

namespace {

// A key ends the wait within this time even when the console gives no descriptor to wait on.
constexpr int kWaitSliceMilliseconds = 100;

}  // namespace

void Present(Terminal& term) {
  term.console.Present(term.screen.Image());
  if (term.screen.TakeBell())
    term.console.Bell();
}

// A signal that ends the call cuts a pause short, so the door is gone within a second of it.
void Delay(Terminal& term, int seconds) {
  Present(term);
  const int64_t total = static_cast<int64_t>(seconds) * 1000;
  const ClockTime start = term.clock.Now();
  for (int64_t elapsed = 0; elapsed < total && !CallEndSignalled();
       elapsed = MillisecondsSince(start, term.clock.Now()))
    term.clock.WaitReadable({SignalWakeFd()}, static_cast<int>(total - elapsed));
}

void DelayOrKey(Terminal& term, int seconds) {
  Present(term);
  const int64_t total = static_cast<int64_t>(seconds) * 1000;
  const ClockTime start = term.clock.Now();
  int64_t elapsed = 0;
  while (elapsed < total && !CallEndSignalled()) {
    if (!term.console.ReadKey().empty())
      return;
    const int64_t slice = std::min<int64_t>(total - elapsed, kWaitSliceMilliseconds);
    term.clock.WaitReadable({term.console.PollFd(), SignalWakeFd()}, static_cast<int>(slice));
    elapsed = MillisecondsSince(start, term.clock.Now());
  }
}

}  // namespace talvo
