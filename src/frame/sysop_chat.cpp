/*
 * Runs a sysop chat over whatever the call was doing: the local screen and any interrupted input
 * are saved, chat lines are read until the sysop's ESC, the chat's minutes are subtracted from
 * TimeAdjust, and then display setting, screen and input are put back in that order.
 */
#include "frame/sysop_chat.h"

#include <string>

#include "frame/get_input.h"
#include "frame/press_enter.h"
#include "frame/restore_screen.h"
#include "term/line_ends.h"
#include "term/show_text.h"
#include "term/status_line.h"

namespace talvo {

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kFirstChatRow = 3;

struct ChatClock {
  std::string text;  // hh:mm
  int minute = 0;
};

ChatClock ReadChatClock(Call& call) {
  const ClockTime now = call.term.clock.Now();
  // TimeText gives hh:mm:ss, so its first five characters are hh:mm; the minute of the day is kept
  // for ChatMinutes.
  return ChatClock{TimeText(now).substr(0, 5), MinuteOfDay(now)};
}

void ShowChatNotice(Terminal& term, const std::string& text) {
  ShowText(term, text, TextStyle(15).Bg(0).At(term.CursorRow, term.CursorColumn).Nl());
}

// Chat lines from either side, echoed in light green and kept nowhere, until the sysop's
// ESC ends a line read.
void ChatLines(Call& call) {
  Terminal& term = call.term;
  InputRequest request;
  request.echoColour = 10;
  request.promptColour = 11;
  InputResult result = InputResult::kEntered;
  while (true) {
    term.screen.Locate(term.CursorRow, term.CursorColumn);
    // Checked after the cursor is placed and before the next read; result starts as kEntered, so
    // at least one line is always read.
    if (result == InputResult::kChatEnded)
      return;
    result = GetInput(call, request);
  }
}

void PutLocalDisplayBack(Call& call, bool screenOn) {
  call.caller.ScreenOn = screenOn;
  if (screenOn)
    return;
  Screen& screen = call.term.screen;
  screen.SetColour(7, 0);
  screen.SetWindow(1, Screen::kRows);
  screen.ClearWindow();
}

// Whole minutes from one minute of the day to another, across midnight when it lies between.
int ChatMinutes(int startMinute, int endMinute) {
  const int minutes = endMinute - startMinute;
  // A chat from 23:55 (minute 1435) to 00:05 (minute 5) gives -1430, and adding 1440 makes 10.
  return minutes < 0 ? minutes + kMinutesPerDay : minutes;
}

}  // namespace

void SysopChat(Call& call) {
  Terminal& term = call.term;
  CallerRecord& caller = call.caller;
  const bool keptScreenOn = caller.ScreenOn;
  // Forced on so the chat shows locally; the sysop's own setting comes back in
  // PutLocalDisplayBack.
  caller.ScreenOn = true;
  const ScreenBuffer saved = SaveScreen(term.screen);
  const InterruptedInput kept = KeepInterruptedInput(call);

  ClearScreen(term);
  const ChatClock start = ReadChatClock(call);
  ShowChatNotice(term, "Sysop CHAT active at " + start.text);
  // Tells the key handler a chat is on: F10 starts no second chat and ESC ends the line being
  // read.
  call.frame.ChatActive = true;
  term.CursorRow = kFirstChatRow;
  term.CursorColumn = 1;

  ChatLines(call);

  term.InputLine.clear();
  NewLines(term, 2);
  const ChatClock end = ReadChatClock(call);
  ShowChatNotice(term, "Sysop CHAT ended at " + end.text);
  caller.TimeAdjust =
      static_cast<int16_t>(caller.TimeAdjust - ChatMinutes(start.minute, end.minute));
  DrawStatusLine(term);

  call.frame.ChatActive = false;
  PutLocalDisplayBack(call, keptScreenOn);
  PressEnter(call);
  RestoreScreen(term, saved);
  ResumeInterruptedInput(call, kept);
}

}  // namespace talvo
