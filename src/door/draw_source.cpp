#include "door/draw_source.h"

#include <cstdint>
#include <memory>
#include <random>

namespace talvo {

namespace {

// Nine digits, 0 to 8: a pick that holds a 9 never wins.
constexpr double kDigitCount = 9;
// The top 53 bits of a draw make a double in [0, 1) with every value equally likely.
constexpr int kDroppedBits = 11;
constexpr double kUnitScale = 0x1.0p-53;

}  // namespace

UniformSource TimeSeededSource(const ClockTime& now) {
  const uint64_t millisecondOfDay =
      static_cast<uint64_t>(SecondOfDay(now)) * 1000 + static_cast<uint64_t>(now.millisecond);
  auto engine = std::make_shared<std::mt19937_64>(millisecondOfDay);
  return [engine] { return static_cast<double>((*engine)() >> kDroppedBits) * kUnitScale; };
}

int DrawDigit(const UniformSource& source) {
  return static_cast<int>(source() * kDigitCount);
}

}  // namespace talvo
