/*
 * Edits the line GetInput is reading. Characters are echoed and appended to term.InputLine, and
 * once the cursor reaches column 80 the last word moves to a new row while the part before it goes
 * onto session.wrapLines. A backspace pulls the last wrapped row back once InputLine is empty.
 * wrappedLength holds the wrapped rows' total so the limits count the whole input. FinishInput has
 * to run last, because only it puts the wrapped rows back in front of InputLine.
 */
#include "frame/input_session.h"

#include <algorithm>

#include "term/line_ends.h"
#include "term/screen_routines.h"
#include "term/show_text.h"

namespace talvo {

namespace {

constexpr int kWrapColumn = 80;
// However it is typed (a line without blanks never wraps), one input holds no more than its
// wrapped lines and a last line.
constexpr int kMaxInputCharacters = (kMaxWrapLines + 1) * kWrapColumn;

// The wrapped rows are held apart from InputLine until FinishInput, so both parts are counted.
int TotalLength(const InputSession& session) {
  return static_cast<int>(session.call.term.InputLine.size()) + session.wrappedLength;
}

void RingBell(Terminal& term) {
  ShowText(term, "", TextStyle(15).Bell());
}

TextStyle EchoStyle(const InputSession& session) {
  return TextStyle(session.request.echoColour).Bg(session.request.echoBackground);
}

// Whether the line would have to be wrapped once this character is echoed.
bool NeedsWrap(const InputSession& session, const std::string& character) {
  const Terminal& term = session.call.term;
  int column = term.CursorColumn;
  // With echo off the character does not move the cursor, so only the current column counts.
  if (session.request.echo == 1)
    column = std::min(column + static_cast<int>(character.size()), kWrapColumn);
  const bool hasBlank =
      term.InputLine.find(' ') != std::string::npos || character.find(' ') != std::string::npos;
  // A line with no blank anywhere cannot be wrapped, so it never counts as needing a wrap.
  return column >= kWrapColumn && hasBlank;
}

// Moves the last word to the next line on both screens.
void WrapLastWord(InputSession& session) {
  Terminal& term = session.call.term;
  const size_t blank = term.InputLine.rfind(' ');
  // Without a blank nothing can be moved, and the row runs on past column 80.
  if (blank == std::string::npos)
    return;
  const std::string word = term.InputLine.substr(blank + 1);
  // The kept part ends with its blank: for "hello world", blank 5 keeps "hello " (6 characters)
  // and moves "world".
  session.wrapLines.push_back(term.InputLine.substr(0, blank + 1));
  session.wrappedLength += static_cast<int>(blank + 1);
  term.CursorColumn -= static_cast<int>(word.size());
  term.RawEcho = true;
  // The word is blanked where it stood, the line end moves to the next row, and the word is
  // redrawn there.
  ShowText(term, std::string(word.size(), ' '),
           EchoStyle(session).At(term.CursorRow, term.CursorColumn).Nl());
  term.RawEcho = true;
  ShowText(term, word, EchoStyle(session).At(term.CursorRow, term.CursorColumn));
  term.InputLine = word;
}

}  // namespace

void EraseLastCharacter(InputSession& session) {
  Terminal& term = session.call.term;
  const CallerRecord& caller = session.call.caller;
  if (!term.InputLine.empty()) {
    if (caller.ScreenOn)
      TeletypeBackspace(term.screen, term.CursorRow, term.CursorColumn);
    // Back, blank, back: the caller's terminal erases the character it showed.
    if (!caller.LocalMode)
      term.line.SendString("\b \b");
    term.InputLine.pop_back();
    term.screen.Locate(term.CursorRow, term.CursorColumn);
  }
  // This also runs right after an erase, so erasing a row's last character jumps straight to the
  // row above.
  if (term.InputLine.empty() && !session.wrapLines.empty()) {
    term.InputLine = session.wrapLines.back();
    session.wrapLines.pop_back();
    // The first row began where input started and later rows began at column 1: entry column 10
    // with "hello " restored puts the cursor at 16.
    const int lineStart = session.wrapLines.empty() ? session.entryColumn : 1;
    term.CursorColumn = static_cast<int>(term.InputLine.size()) + lineStart;
    --term.CursorRow;
    ShowText(term, "", TextStyle(15).At(term.CursorRow, term.CursorColumn));
    // The restored row leaves the wrapped total, so TotalLength stays the same.
    session.wrappedLength -= static_cast<int>(term.InputLine.size());
  }
}

Accepted TakeCharacter(InputSession& session, const std::string& character) {
  Terminal& term = session.call.term;
  const InputRequest& request = session.request;
  // Activity is noted even when the character is then refused.
  session.call.frame.LastActivity = session.call.SecondsNow();
  term.RawEcho = true;

  // Only stopAtMax 0 refuses at the limit; stopAtMax 1 returns on reaching it, and other values
  // set no limit.
  const bool fieldFull =
      request.maxLength > 0 && TotalLength(session) == request.maxLength && request.stopAtMax == 0;
  // After 20 wrapped rows, a character is refused only if it would need another wrap.
  const bool noLineLeft =
      static_cast<int>(session.wrapLines.size()) >= kMaxWrapLines && NeedsWrap(session, character);
  const bool noRoomLeft = TotalLength(session) >= kMaxInputCharacters;
  if (fieldFull || noLineLeft || noRoomLeft) {
    RingBell(term);
    return Accepted::kRefused;
  }

  if (request.echo == 1)
    ShowText(term, character, EchoStyle(session));
  term.RawEcho = false;
  term.InputLine += character;
  // The wrap comes after appending, so the new character travels with its word.
  if (term.CursorColumn >= kWrapColumn)
    WrapLastWord(session);

  // For maxLength 3 with stopAtMax 1, the third character returns kFieldComplete and the read
  // ends.
  if (request.maxLength > 0 && TotalLength(session) >= request.maxLength && request.stopAtMax == 1)
    return Accepted::kFieldComplete;
  return Accepted::kTaken;
}

void FinishInput(InputSession& session) {
  Terminal& term = session.call.term;
  // The flag is cleared, so only the one read that follows a pause goes without its line end.
  if (session.call.frame.NoLineEnd) {
    session.call.frame.NoLineEnd = false;
  } else {
    NewLines(term, 1);
  }
  std::string joined;
  // Each wrapped row keeps its blank, so joining them restores the text as typed.
  for (const std::string& wrapped : session.wrapLines) joined += wrapped;
  term.InputLine = joined + term.InputLine;
}

}  // namespace talvo
