/*
 * Maintains the sysop's two status rows at the foot of the local screen. DrawStatusLine recomputes
 * the call's minutes, then opens rows 24-25: the window is widened, the cursor hidden and the
 * colour set to 0 on 7. It draws both rows with PutText straight into cells. Closing restores the
 * window to rows 1-23, white on black and the caller's tracked cursor. ToggleStatusHelp swaps the
 * rows for a key help drawn the same way, and HelpShown records which is showing.
 */
#include "term/status_line.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace talvo {

namespace {

constexpr int kStatusRow = 24;
constexpr int kSecondRow = 25;
constexpr int kMinutesPerDay = 1440;
// Right-hand fields: minutes used / time left in columns 70-73, flag 74, times 75-79.
constexpr int kNumberColumn = 70;
constexpr int kFlagColumn = 74;
constexpr int kTimeColumn = 75;
constexpr int kWidestNumber = 9999;

// Writes text from (row, column) in the current colour, cut after column lastColumn, and
// returns the column that follows it. Cells are set directly, so nothing wraps or scrolls.
int PutText(Screen& screen, int row, int column, std::string_view text,
            int lastColumn = Screen::kColumns) {
  // Stopping at lastColumn keeps a long field out of the next one; the returned column is one past
  // the last written.
  for (char c : text) {
    if (column > lastColumn)
      break;
    screen.SetCell(row, column, static_cast<uint8_t>(c), screen.Attribute());
    ++column;
  }
  return column;
}

std::string RightAligned(int value, int width) {
  // Values over 9999 show as 9999; shorter texts are left-padded, so 42 at width 3 is " 42".
  std::string text = std::to_string(std::min(value, kWidestNumber));
  if (static_cast<int>(text.size()) < width)
    text.insert(0, width - text.size(), ' ');
  return text;
}

// Minutes in three columns (71-73), or four (70-73) from 1000 on.
void PutMinutes(Screen& screen, int row, int minutes) {
  if (minutes > 999) {
    PutText(screen, row, kNumberColumn, RightAligned(minutes, 4));
  } else {
    PutText(screen, row, kNumberColumn + 1, RightAligned(minutes, 3));
  }
}

std::string TimesOnText(int timesOn) {
  if (timesOn >= 1000) {
    std::string thousands = std::to_string(timesOn % 1000);
    // 1005 gives "1,005" and 1234 "1,234"; a count from 0 to 9 is padded on both sides, 5 as " 5
    // ".
    thousands.insert(0, 3 - thousands.size(), '0');
    return std::to_string(timesOn / 1000) + "," + thousands;
  }
  if (timesOn >= 10)
    return std::to_string(timesOn);
  return (timesOn < 0 ? "" : " ") + std::to_string(timesOn) + " ";
}

int FloorHalf(int n) {
  // Rounds down for negatives too: -3 gives -2, where plain division would give -1.
  return n >= 0 ? n / 2 : -((1 - n) / 2);
}

void OpenStatusRows(Screen& screen) {
  screen.SetWindow(1, Screen::kRows);
  screen.Locate(kStatusRow, 1);
  screen.ShowCursor(false);
  screen.SetColour(0, 7);
  const std::string blanks(Screen::kColumns, ' ');
  PutText(screen, kStatusRow, 1, blanks);
  PutText(screen, kSecondRow, 1, blanks);
}

void CloseStatusRows(Terminal& term) {
  term.screen.SetWindow(1, kLastRow);
  term.screen.SetColour(15, 0);
  term.screen.Locate(term.CursorRow, term.CursorColumn);
  term.screen.ShowCursor(true);
}

// The node number in yellow on red, two columns wide for nodes below 100.
int PutNode(Screen& screen, int node, int lastColumn) {
  screen.SetColour(14, 4);
  const int next =
      PutText(screen, kStatusRow, 1, std::to_string(node) + (node < 10 ? " " : ""), lastColumn);
  screen.SetColour(0, 7);
  return next;
}

bool IsPcboardType(int dropFileType) {
  return dropFileType == kPcboardSys || dropFileType == kUsersSys;
}

void RecomputeMinutes(Terminal& term) {
  CallerRecord& caller = term.caller;
  term.NowMinute = MinuteOfDay(term.clock.Now());
  // A clock value below the start counts as the next day: start 1430 and now 5 give 5 + 1440 =
  // 1445, so 15 minutes in the door.
  if (term.NowMinute < term.DoorStartMinute)
    term.NowMinute += kMinutesPerDay;
  term.MinutesInDoor = term.NowMinute - term.DoorStartMinute;
  int used = term.NowMinute - caller.LogonMinute;
  if (used < 0)
    used += kMinutesPerDay;
  caller.MinutesUsed = static_cast<int16_t>(used);
  // Time left is the record's minutes, less the adjustment and the minutes in this door, clamped
  // to 0..32767.
  const int left = caller.MinutesLeft - caller.TimeAdjust - term.MinutesInDoor;
  // A drop file's "unlimited" time is held at the field's top; minutes given stay there.
  caller.TimeLeft =
      static_cast<int16_t>(std::clamp<int>(left, 0, std::numeric_limits<int16_t>::max()));
}

// Row 24: node, speed and name, the title, minutes used, the sysop-next flag, logon time.
// Node, name and title share columns 1-69: whatever would reach the numbers is cut there.
void DrawFirstRow(Terminal& term) {
  const CallerRecord& caller = term.caller;
  Screen& screen = term.screen;
  constexpr int kLeftEnd = kNumberColumn - 1;

  int column = PutNode(screen, caller.NodeNumber, kLeftEnd);
  const std::string speed =
      caller.BaudRate + (!caller.LocalMode && caller.ErrorCorrected ? "E" : "");
  column = PutText(screen, kStatusRow, column, "(" + speed + ") " + caller.UserName, kLeftEnd);

  const std::string title = term.ProgramTitle + term.ProgramVersion;
  // A 20-character title starts at FloorHalf(59) = 29; if the name already reaches past that, the
  // title starts two columns after it.
  int titleColumn = FloorHalf(79 - static_cast<int>(title.size()));
  if (column > titleColumn)
    titleColumn = column + 2;
  PutText(screen, kStatusRow, titleColumn, title, kLeftEnd);

  PutMinutes(screen, kStatusRow, caller.MinutesUsed);
  if (IsPcboardType(caller.DropFileType)) {
    // Foreground 16 packs to the blink bit with colour 0, so the flag blinks.
    screen.SetColour(16, 7);
    PutText(screen, kStatusRow, kFlagColumn, caller.SysopNextFlag.substr(0, 1));
    screen.SetColour(0, 7);
  }
  PutText(screen, kStatusRow, kTimeColumn, caller.LogonTime.substr(0, 5));
}

// Row 25: terminal type, last call, security, counts, the help hint, time left, the time.
void DrawSecondRow(Terminal& term) {
  const CallerRecord& caller = term.caller;
  Screen& screen = term.screen;
  PutText(screen, kSecondRow, 1, caller.AnsiOn ? "G" : "A");
  // Each field has a fixed start and a cut column (14, 26, 59), so a long value cannot spill into
  // the next field.
  PutText(screen, kSecondRow, 3, "(" + caller.LastCallDate + ")  ", 14);
  PutText(screen, kSecondRow, 15, "Sec(0)=" + std::to_string(caller.SecurityLevel), 26);
  PutText(screen, kSecondRow, 27,
          "Times On=" + TimesOnText(caller.TimesOn) + "  Up:Dn=" + std::to_string(caller.Uploads) +
              ":" + std::to_string(caller.Downloads),
          59);
  PutText(screen, kSecondRow, 60, "HOME=Help");
  PutMinutes(screen, kSecondRow, caller.TimeLeft);
  PutText(screen, kSecondRow, kTimeColumn, TimeText(term.clock.Now()).substr(0, 5));
}

void DrawKeyHelp(Terminal& term) {
  const CallerRecord& caller = term.caller;
  Screen& screen = term.screen;
  OpenStatusRows(screen);
  const int column = PutNode(screen, caller.NodeNumber, Screen::kColumns);
  const std::string keys =
      IsPcboardType(caller.DropFileType)
          ? "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
            "\x1b = Level-"
          : " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
            "\x1b = Subtract Level ";
  PutText(screen, kStatusRow, column, keys);
  PutText(screen, kSecondRow, 1,
          "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
  // Columns 12, 24 and 47 are the spaces inside the brackets of the template above.
  PutText(screen, kSecondRow, 12, caller.PrinterOn ? "Y" : "N");
  PutText(screen, kSecondRow, 24, caller.PageBellOn ? "Y" : "N");
  PutText(screen, kSecondRow, 47, caller.CallerAlarmOn ? "Y" : "N");
  CloseStatusRows(term);
}

}  // namespace

void DrawStatusLine(Terminal& term) {
  RecomputeMinutes(term);
  // Minutes are recomputed even with the screen off; only the drawing is skipped.
  if (!term.caller.ScreenOn)
    return;
  term.HelpShown = false;
  OpenStatusRows(term.screen);
  DrawFirstRow(term);
  DrawSecondRow(term);
  CloseStatusRows(term);
}

void ToggleStatusHelp(Terminal& term) {
  // The flag flips even when the screen is off, so the next toggle still alternates.
  if (!term.HelpShown) {
    term.HelpShown = true;
    if (term.caller.ScreenOn)
      DrawKeyHelp(term);
    return;
  }
  term.HelpShown = false;
  if (term.caller.ScreenOn)
    DrawStatusLine(term);
}

}  // namespace talvo
