#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/call.h"

namespace talvo {

// Starts the frame: the OS check, the command line, the caller record, the status line.
// args are the words of the command line after the program name.
void DoorStart(Call& call, const std::vector<std::string>& args);

// Asks the caller's terminal whether it takes ANSI.
void DetectAnsi(Call& call);

// The watches run at the top of every input pass: inactivity, time limit, port refresh.
void TimeCheck(Call& call);
// Whole seconds from nowSecond (a second of the day) to the next second in which TimeCheck
// acts although no key came: at least 1, as TimeCheck has run for the present second.
int32_t SecondsToTimeCheckAction(const Call& call, int32_t nowSecond);

}  // namespace talvo
