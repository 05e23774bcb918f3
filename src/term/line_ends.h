#pragma once

#include "term/terminal.h"

namespace talvo {

// Ends the line count times on both screens.
void NewLines(Terminal& term, int count);

// Clears both screens in a background colour; colour is reduced to 0-7 in place.
void ClearScreen(Terminal& term, int& colour);
inline void ClearScreen(Terminal& term) {
  int black = 0;
  ClearScreen(term, black);
}

// Clears from (row, column) to the end of that line in background bg on both screens.
void ClearToEol(Terminal& term, int row, int column, int bg);

}  // namespace talvo
