#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace talvo {

// A reading of the local wall clock.
struct ClockTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

std::string DateText(const ClockTime& t);       // mm-dd-yyyy
std::string ShortDateText(const ClockTime& t);  // mmddyy
std::string TimeText(const ClockTime& t);       // hh:mm:ss
int SecondOfDay(const ClockTime& t);
// A broken-down time (localtime_r, gmtime_r) as a reading.
ClockTime ClockTimeFromTm(const std::tm& tm, int millisecond);
int MinuteOfDay(const ClockTime& t);

constexpr int32_t kSecondsPerDay = 86400;

// Seconds from one second of the day to a later one; a smaller now means midnight has passed.
inline int32_t SecondsSince(int32_t then, int32_t now) {
  const int32_t elapsed = now - then;
  return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;
}

// The same in milliseconds, from one reading to a later one.
inline int64_t MillisecondsSince(const ClockTime& then, const ClockTime& now) {
  return static_cast<int64_t>(SecondsSince(SecondOfDay(then), SecondOfDay(now))) * 1000 +
         now.millisecond - then.millisecond;
}

// All time the door sees comes from here, so tests can run a long call in milliseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockTime Now() = 0;
  // Returns when one of the descriptors is readable or the time is up.
  virtual void WaitReadable(const std::vector<int>& fds, int milliseconds) = 0;
};

class SystemClock : public Clock {
 public:
  ClockTime Now() override;
  void WaitReadable(const std::vector<int>& fds, int milliseconds) override;
};

}  // namespace talvo
