#pragma once

#include <cstdint>

#include "frame/call.h"

namespace talvo {

// The watches run at the top of every input pass: inactivity, time limit, port refresh.
void TimeCheck(Call& call);
// Whole seconds from nowSecond (a second of the day) to the next second in which TimeCheck
// acts although no key came: at least 1, as TimeCheck has run for the present second.
int32_t SecondsToTimeCheckAction(const Call& call, int32_t nowSecond);

}  // namespace talvo
