#pragma once

#include <string>

#include "frame/call.h"

namespace talvo {

// The single way out of a call: goodbye texts for "Y", log-off for "G", the drop file
// written back, a pending error noted, the line released. Throws CallEnded.
[[noreturn]] void DoorEnd(Call& call, const std::string& mode);

}  // namespace talvo
