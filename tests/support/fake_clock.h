#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/clock.h"

namespace talvo {

// A reading as a broken-down time, for timegm.
inline std::tm TmOf(const ClockTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return tm;
}

// A clock that only moves when told to, or when something waits on it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(const ClockTime& start) { Set(start); }
  ClockTime Now() override {
    const std::time_t seconds = static_cast<std::time_t>(epochMs_ / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return ClockTimeFromTm(tm, static_cast<int>(epochMs_ % 1000));
  }
  void WaitReadable(const std::vector<int>&, int milliseconds) override { Advance(milliseconds); }
  void Advance(int64_t milliseconds) { epochMs_ += milliseconds; }
  void Set(const ClockTime& t) {
    std::tm tm = TmOf(t);
    epochMs_ = static_cast<int64_t>(timegm(&tm)) * 1000 + t.millisecond;
  }

 private:
  int64_t epochMs_ = 0;
};

}  // namespace talvo
