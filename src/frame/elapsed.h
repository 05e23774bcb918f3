#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace talvo {

constexpr int32_t kSecondsPerDay = 86400;

// Seconds from one second of the day to a later one; a smaller now means midnight has passed.
inline int32_t SecondsSince(int32_t then, int32_t now) {
  const int32_t elapsed = now - then;
  return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;
}

inline int64_t MillisecondsSince(const ClockTime& then, const ClockTime& now) {
  return static_cast<int64_t>(SecondsSince(SecondOfDay(then), SecondOfDay(now))) * 1000 +
         now.millisecond - then.millisecond;
}

}  // namespace talvo
