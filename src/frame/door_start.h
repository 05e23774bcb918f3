#pragma once

#include <string>
#include <vector>

#include "frame/call.h"

namespace talvo {

// Starts the frame: the OS check, the command line, the caller record, the status line.
// args are the words of the command line after the program name.
void DoorStart(Call& call, const std::vector<std::string>& args);

}  // namespace talvo
