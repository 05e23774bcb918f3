#pragma once

#include "frame/call.h"

namespace talvo {

// How a remote call leaves the door, besides writing its drop file back: with the goodbye
// texts, without them, or logged off (hung up too when the line is a modem's).
enum class Farewell { kWithGoodbye, kWithoutGoodbye, kLogOff };

// The single way out of a call: the farewell, the drop file written back, a pending error
// noted, the line released. Throws CallEnded.
[[noreturn]] void DoorEnd(Call& call, Farewell farewell);

}  // namespace talvo
