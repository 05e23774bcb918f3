/*
 * Switches the local screen between showing the call and staying blank. ScreenOn records which
 * state is current, and local writers such as EraseLastCharacter and RestoreScreen check it.
 */
#include "frame/local_display.h"

#include "term/status_line.h"

namespace talvo {

namespace {

constexpr int kLastTextRow = 23;
constexpr int kFirstStatusRow = 24;

void SwitchOn(Call& call) {
  Screen& screen = call.term.screen;
  call.caller.ScreenOn = true;
  screen.SetWindow(1, Screen::kRows);
  // Black on light grey for the status rows, from row 24 down.
  screen.SetColour(0, 7);
  // Cell by cell: writing the last cell as text would scroll the whole screen.
  for (int row = kFirstStatusRow; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column)
      screen.SetCell(row, column, ' ', screen.Attribute());
  }
  screen.SetColour(7, 0);
  // The text window shrinks back to rows 1 to 23, so text scrolls above the status rows and not
  // over them.
  screen.SetWindow(1, kLastTextRow);
  screen.Locate(1, 1);
  screen.ShowCursor(true);
  DrawStatusLine(call.term);
}

void SwitchOff(Call& call) {
  Screen& screen = call.term.screen;
  call.caller.ScreenOn = false;
  // The whole screen is opened so that the clear also blanks the status rows.
  screen.SetWindow(1, Screen::kRows);
  screen.SetColour(7, 0);
  screen.Locate(1, 1);
  screen.ShowCursor(false);
  screen.ClearWindow();
}

}  // namespace

void ToggleLocalDisplay(Call& call) {
  if (call.caller.ScreenOn) {
    SwitchOff(call);
  } else {
    SwitchOn(call);
  }
}

}  // namespace talvo
