#pragma once

#include <string>

#include "term/terminal.h"

namespace talvo {

// The frame's own failure screen, on the local screen only: the window cleared, a bell, a
// large blinking "ERROR!" and the reason at row 20, column 20, then a wait.
void ShowErrorBanner(Terminal& term, const std::string& reason, int waitSeconds);

}  // namespace talvo
