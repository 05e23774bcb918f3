/*
 * Handles a lost carrier according to FrameStarted: before start-up the line closes and the call
 * goes on locally; after it, DoorEnd ends the call.
 */
#include "frame/carrier.h"

#include "frame/door_end.h"
#include "term/line_ends.h"
#include "term/print_direct.h"

namespace talvo {

void OnCarrierLost(Call& call) {
  if (!call.frame.FrameStarted) {
    call.frame.CarrierGone = true;
    call.caller.LocalMode = true;
    call.term.line.ClosePort();
    return;
  }
  // The notice is shown only on a local screen that is on; DoorEnd runs either way.
  if (call.caller.ScreenOn) {
    ClearScreen(call.term);
    Screen& screen = call.term.screen;
    screen.Locate(10, 20);
    screen.SetColour(12, 0);
    PrintDirect(screen, "Carrier lost ...");
    screen.SetColour(11, 0);
    PrintDirect(screen, " Loading " + call.frame.BbsName);
    screen.NewLine();
  }
  DoorEnd(call, Farewell::kWithoutGoodbye);
}

}  // namespace talvo
