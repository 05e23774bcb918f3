#include "frame/remote_start.h"

#include "platform/call_end.h"

namespace talvo {

void ReadConfigurationAndDropFile(Call& call) {
  Screen& screen = call.term.screen;
  screen.SetColour(12, 0);
  screen.NewLine();
  PrintDirect(screen, "Remote calls are not available in this build; start with LOCAL.");
  screen.NewLine();
  screen.SetColour(7, 0);
  Present(call.term);
  throw CallEnded{kStartFailedExitCode};
}

}  // namespace talvo
