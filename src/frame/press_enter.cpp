/*
 * Pauses for ENTER. With ANSI the prompt goes centred on row 23, and the cursor is put back
 * afterwards; without it, the prompt follows 27 blanks on a new line. The read echoes nothing and
 * sets NoLineEnd, so FinishInput adds no line end.
 */
#include "frame/press_enter.h"

#include <string>

#include "frame/get_input.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

constexpr int kPromptRow = 23;

}  // namespace

void PressEnter(Call& call) {
  Terminal& term = call.term;
  const bool ansi = call.caller.AnsiOn;
  // The line end first scrolls the text on row 23 up, before that row is cleared for the prompt.
  if (term.CursorRow == kPromptRow)
    NewLines(term, 1);

  const int keptRow = term.CursorRow;
  const int keptColumn = term.CursorColumn;
  if (ansi) {
    ClearToEol(term, kPromptRow, 1, 0);
    ShowText(term, " Press <%}ENTER}> to Continue ", TextStyle(12).At(kPromptRow, 1).Ctr().Mk());
  } else {
    if (term.CursorRow < kPromptRow)
      NewLines(term, 1);
    ShowText(term, std::string(27, ' ') + " Press <ENTER> to Continue ", TextStyle(15));
  }

  // Consumed and cleared by FinishInput at the end of this read.
  call.frame.NoLineEnd = true;
  // Up to 80 characters taken silently, a bell past them, until ENTER.
  InputRequest request;
  request.maxLength = 80;
  request.echoColour = 0;
  request.stopAtMax = 0;
  request.promptColour = 11;
  request.echo = 0;
  GetInput(call, request);

  if (ansi) {
    // The prompt is wiped and the cursor returns to where the text stood.
    ClearToEol(term, kPromptRow, 1, 0);
    term.CursorRow = keptRow;
    term.CursorColumn = keptColumn;
  }
}

}  // namespace talvo
