#include "term/line_ends.h"

#include "term/show_text.h"
#include "term/status_line.h"

namespace talvo {

namespace {

const std::string kLineEnd = "\r\n";
const std::string kFormFeed = "\f";

int ReduceToBackground(int colour) {
  if (colour >= 32)
    return 0;
  if (colour >= 24)
    return colour - 24;
  if (colour >= 16)
    return colour - 16;
  if (colour >= 8)
    return colour - 8;
  return colour;
}

}  // namespace

void NewLines(Terminal& term, int count) {
  if (count < 1)
    return;
  for (int i = 0; i < count; ++i) {
    if (!term.caller.LocalMode)
      term.line.SendString(kLineEnd);
    if (term.caller.ScreenOn)
      term.screen.NewLine();
    ++term.CursorRow;
    if (term.CursorRow > kLastRow) {
      // Past the last row the caller gets one line end more, unless the last answer was a
      // lone CR.
      if (term.InputLine != "\r" && !term.caller.LocalMode)
        term.line.SendString(kLineEnd);
      term.CursorRow = kLastRow;
    }
  }
  term.CursorColumn = 1;
}

void ClearScreen(Terminal& term, int& colour) {
  term.CursorRow = 1;
  term.CursorColumn = 1;
  colour = ReduceToBackground(colour);
  const std::string clear = ColourPair(term.caller.ColorOn, 15, colour) + "\x1b[2J";

  if (!term.caller.LocalMode)
    term.line.SendString(term.caller.AnsiOn ? clear : kFormFeed);
  if (term.caller.ScreenOn) {
    term.screen.Locate(1, 1);
    if (term.caller.AnsiOn) {
      term.consoleDevice.Write(term.screen, clear + kLineEnd);
    } else {
      term.screen.ClearWindow();
    }
    DrawStatusLine(term);
  }
}

void ClearToEol(Terminal& term, int row, int column, int bg) {
  if (row < 1 || row > kLastRow || column < 1 || column > kLastColumn)
    return;
  const std::string erase = ColourPair(term.caller.ColorOn, 15, bg) + "\x1b[0K";

  if (term.caller.ScreenOn) {
    // No line end after the erase here: on the last row of the window it would scroll the
    // local screen away from the caller's, and the cursor is put back below anyway.
    term.screen.Locate(row, column);
    term.consoleDevice.Write(term.screen, erase);
  }
  if (!term.caller.LocalMode) {
    ShowText(term, "", TextStyle(0).At(row, column));
    term.line.SendString(erase);
  }
  ShowText(term, "", TextStyle(0).At(term.CursorRow, term.CursorColumn));
  term.screen.Locate(term.CursorRow, term.CursorColumn);
}

}  // namespace talvo
