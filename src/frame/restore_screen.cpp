#include "frame/restore_screen.h"

#include <cstdint>

#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

constexpr int kLastRedrawnRow = 23;

struct CellColours {
  int fg = 0;
  int bg = 0;
  bool blink = false;

  explicit CellColours(uint8_t attribute)
      : fg(attribute & 0x0F), bg((attribute >> 4) & 0x07), blink((attribute & 0x80) != 0) {}

  bool operator==(const CellColours& other) const {
    return fg == other.fg && bg == other.bg && blink == other.blink;
  }

  TextStyle Style() const {
    const TextStyle style = TextStyle(fg).Bg(bg);
    return blink ? style.Blink() : style;
  }
};

}  // namespace

void RestoreScreen(Terminal& term, const ScreenBuffer& buffer) {
  ClearScreen(term);
  // The local screen wraps as soon as column 80 is written, so each full row would scroll the
  // text window once it reaches row 23. Open the window over the status rows while redrawing,
  // as the whole screen is on the caller's terminal; nothing is written there.
  const bool local = term.caller.ScreenOn;
  if (local)
    term.screen.SetWindow(1, Screen::kRows);
  CellColours current(static_cast<uint8_t>(buffer[0] >> 8));
  current.blink = false;
  std::string run;
  for (int row = 1; row <= kLastRedrawnRow; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const uint16_t cell = buffer[(row - 1) * Screen::kColumns + (column - 1)];
      const std::string character(1, static_cast<char>(cell & 0xFF));
      const CellColours colours(static_cast<uint8_t>(cell >> 8));
      if (colours == current) {
        run += character;
      } else {
        ShowText(term, run, current.Style());
        ShowText(term, character, colours.Style());
        run.clear();
      }
      current = colours;
    }
    const TextStyle rowEnd = current.Style();
    ShowText(term, run, row < kLastRedrawnRow ? rowEnd.Nl() : rowEnd);
    run.clear();
  }
  if (local)
    term.screen.SetWindow(1, kLastRedrawnRow);
}

InterruptedInput KeepInterruptedInput(Call& call) {
  const Terminal& term = call.term;
  const InterruptedInput kept{term.CursorRow, term.CursorColumn, term.InputLine,
                              call.frame.NoLineEnd};
  call.frame.NoLineEnd = false;
  return kept;
}

void ResumeInterruptedInput(Call& call, const InterruptedInput& kept) {
  Terminal& term = call.term;
  term.CursorRow = kept.row;
  term.CursorColumn = kept.column;
  ShowText(term, "", TextStyle(15).At(kept.row, kept.column));
  term.InputLine = kept.line;
  call.frame.NoLineEnd = kept.noLineEnd;
}

}  // namespace talvo
