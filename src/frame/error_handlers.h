#pragma once

#include "frame/call.h"
#include "platform/call_end.h"

namespace talvo {

// The frame's own run-time errors (configuration file, the line): the local text window is
// cleared, then the error trap ends the program.
[[noreturn]] void FrameErrorHandler(Call& call, const RunTimeError& error);

// Errors while a drop file is read or written back go straight to the error trap.
[[noreturn]] void DropFileErrorHandler(Call& call, const RunTimeError& error);

}  // namespace talvo
