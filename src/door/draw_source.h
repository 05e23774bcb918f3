#pragma once

#include "door/door_state.h"
#include "platform/clock.h"

namespace talvo {

// The draw's generator, seeded once from the time of day to the millisecond, so that the
// digits drawn within one second still differ.
UniformSource TimeSeededSource(const ClockTime& now);

// A digit 0 to 8 from one value of the source.
int DrawDigit(const UniformSource& source);

}  // namespace talvo
