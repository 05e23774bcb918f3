#include "term/terminal.h"

#include <algorithm>
#include <cstdint>

namespace talvo {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;
// A key ends the wait within this time even when the console gives no descriptor to wait on.
constexpr int kWaitSliceMilliseconds = 100;

int64_t MillisecondOfDay(const ClockTime& t) {
  return static_cast<int64_t>(SecondOfDay(t)) * 1000 + t.millisecond;
}

int64_t MillisecondsSince(const ClockTime& start, const ClockTime& now) {
  int64_t elapsed = MillisecondOfDay(now) - MillisecondOfDay(start);
  if (elapsed < 0)
    elapsed += kMillisecondsPerDay;
  return elapsed;
}

}  // namespace

void Present(Terminal& term) {
  term.console.Present(term.screen.Image());
  if (term.screen.TakeBell())
    term.console.Bell();
}

void Delay(Terminal& term, int seconds) {
  Present(term);
  if (seconds > 0)
    term.clock.Sleep(seconds * 1000);
}

void DelayOrKey(Terminal& term, int seconds) {
  Present(term);
  const int64_t total = static_cast<int64_t>(seconds) * 1000;
  const ClockTime start = term.clock.Now();
  int64_t elapsed = 0;
  while (elapsed < total) {
    if (!term.console.ReadKey().empty())
      return;
    const int64_t slice = std::min<int64_t>(total - elapsed, kWaitSliceMilliseconds);
    term.clock.WaitReadable({term.console.PollFd()}, static_cast<int>(slice));
    elapsed = MillisecondsSince(start, term.clock.Now());
  }
}

}  // namespace talvo
