#pragma once

#include <string>

#include "frame/call.h"
#include "term/screen_routines.h"
#include "term/terminal.h"

namespace talvo {

// Redraws rows 1-23 of a saved local screen on both screens in the saved colours, one run
// of text per stretch of equal colours; the status rows are left to the status line.
void RestoreScreen(Terminal& term, const ScreenBuffer& buffer);

// Where an interrupted input stood: the cursor on both screens, the text typed so far, and
// whether a pause asked for its ENTER not to end the line.
struct InterruptedInput {
  int row = 1;
  int column = 1;
  std::string line;
  bool noLineEnd = false;
};

// Keeps the input's place and lets the reads in between end their lines as usual.
InterruptedInput KeepInterruptedInput(Call& call);

// Puts the cursor back on both screens and the typed text back, so the input goes on.
void ResumeInterruptedInput(Call& call, const InterruptedInput& kept);

}  // namespace talvo
