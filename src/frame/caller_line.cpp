#include "frame/caller_line.h"

#include <algorithm>

#include "frame/door_end.h"
#include "frame/error_handlers.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

[[noreturn]] void RefuseSilentDriver(Call& call) {
  ClearScreen(call.term);
  ShowText(call.term, "Fossil driver not initialized!", TextStyle(12).Blink().At(10, 0).Ctr().Nl());
  Delay(call.term, 5);
  DoorEnd(call, Farewell::kWithGoodbye);
}

}  // namespace

void OpenCallerLine(Call& call) {
  const FrameState& frame = call.frame;
  // The stdio line is the caller's whatever port the drop file names; port 0 (a call the BBS
  // marks local) would open nothing, so there it is opened as port 1.
  const int port = frame.FossilMode ? std::max<int>(call.caller.ComPort, 1) : call.caller.ComPort;
  int answer = 0;
  try {
    answer = call.term.line.OpenPort(port, frame.IrqNumber, frame.FossilMode);
  } catch (const RunTimeError& error) {
    FrameErrorHandler(call, error);
  }
  if (frame.FossilMode && answer != Line::kFossilSignature)
    RefuseSilentDriver(call);
}

}  // namespace talvo
