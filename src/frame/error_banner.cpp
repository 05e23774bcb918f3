/*
 * Draws the failure banner straight onto the local screen, never the caller's line, and holds it
 * there for waitSeconds before returning.
 */
#include "frame/error_banner.h"

#include "term/print_direct.h"
#include "term/screen_routines.h"

namespace talvo {

void ShowErrorBanner(Terminal& term, const std::string& reason, int waitSeconds) {
  Screen& screen = term.screen;
  screen.SetColour(15, 0);
  screen.ClearWindow();
  screen.Ring();
  BigText(screen, "ERROR!", "#", 8, 20, PackAttr(31, 4));
  screen.Locate(20, 20);
  // The reason is printed at the cursor that Locate just placed.
  PrintDirect(screen, reason);
  Delay(term, waitSeconds);
}

}  // namespace talvo
