#pragma once

#include "term/terminal.h"

namespace talvo {

// Recomputes the call's minutes (in door, used, left) and, when the local screen is on,
// repaints the status rows 24 and 25.
void DrawStatusLine(Terminal& term);

// Swaps the status rows for the sysop's key help, and back.
void ToggleStatusHelp(Terminal& term);

}  // namespace talvo
