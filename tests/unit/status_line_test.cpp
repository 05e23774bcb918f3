/*
 * Tests DrawStatusLine and ToggleStatusHelp. DrawStatusLine first recomputes the caller's time
 * figures from the clock, then, if the local screen is on, draws rows 24 and 25 of the screen
 * mirror. ToggleStatusHelp flips HelpShown and puts either key help or a freshly drawn status line
 * on those rows. The fixture gives the baseline figures: minutes used = now − logon = 10, minutes
 * in the door = now − door start = 5, and time left = minutes left − minutes in the door −
 * adjustment = 55. Tests read the drawn rows back as text and attribute bytes.
 */
#include "term/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

// An 80-column row with each text placed at its 1-based column.
std::string RowOf(const std::vector<std::pair<int, std::string>>& fields) {
  // Columns are 1-based, the row starts as 80 blanks, and later fields overwrite earlier ones
  // where they overlap.
  std::string row(80, ' ');
  for (const auto& [column, text] : fields) row.replace(column - 1, text.size(), text);
  return row;
}

class StatusLineTest : public ::testing::Test, public CallFixture {
 protected:
  // A caller on node 7 who logged on at 11:50; the door started at 11:55; now it is 12:00.
  StatusLineTest() {
    CallerRecord& c = call.caller;
    c.ScreenOn = true;
    c.AnsiOn = true;
    c.NodeNumber = 7;
    c.BaudRate = "38400";
    c.ErrorCorrected = true;
    c.UserName = "JOHN SMITH";
    c.LogonTime = "11:50";
    c.LogonMinute = 11 * 60 + 50;
    c.MinutesLeft = 60;
    c.LastCallDate = "06-14-26";
    c.SecurityLevel = 100;
    c.TimesOn = 5;
    c.Uploads = 3;
    c.Downloads = 12;
    c.DropFileType = kDoorSys;
    term().ProgramTitle = "Orrery ";
    term().ProgramVersion = "v1.0";
    term().DoorStartMinute = 11 * 60 + 55;
    term().CursorRow = 6;
    term().CursorColumn = 12;
  }
  Terminal& term() { return call.term; }
  std::string Row(int r) { return term().screen.RowText(r); }
  // Columns first..last (1-based) of a status row.
  std::string Cells(int row, int first, int last) {
    // Both ends are inclusive.
    return Row(row).substr(first - 1, last - first + 1);
  }
};

TEST_F(StatusLineTest, SampleCallerLayout) {
  DrawStatusLine(term());
  // Row 24 holds the node, the speed with E for error correction, the name, title and version at
  // 34, minutes used at 71 and the logon time at 75. Row 25 holds the last call date, security,
  // counts, the help key, time left at 71 and the clock at 75.
  EXPECT_EQ(Row(24),
            RowOf({{1, "7 (38400E) JOHN SMITH"}, {34, "Orrery v1.0"}, {71, " 10"}, {75, "11:50"}}));
  EXPECT_EQ(Row(25), RowOf({{1, "G"},
                            {3, "(06-14-26)"},
                            {15, "Sec(0)=100"},
                            {27, "Times On= 5   Up:Dn=3:12"},
                            {60, "HOME=Help"},
                            {71, " 55"},
                            {75, "12:00"}}));
  EXPECT_EQ(call.caller.MinutesUsed, 10);
  EXPECT_EQ(call.caller.TimeLeft, 55);
  EXPECT_EQ(term().MinutesInDoor, 5);
}

TEST_F(StatusLineTest, NodeIsYellowOnRedTheRestBlackOnGrey) {
  DrawStatusLine(term());
  // Attribute bytes are background * 16 + foreground: 0x4E is yellow on red for the two node
  // columns, and 0x70 black on grey everywhere else on both rows.
  EXPECT_EQ(term().screen.AttributeAt(24, 1), 0x4E);
  EXPECT_EQ(term().screen.AttributeAt(24, 2), 0x4E);
  for (int column : {3, 40, 74, 80}) EXPECT_EQ(term().screen.AttributeAt(24, column), 0x70);
  for (int column : {1, 30, 80}) EXPECT_EQ(term().screen.AttributeAt(25, column), 0x70);
}

TEST_F(StatusLineTest, LeavesTheWindowColourAndCursorForTheCallersRows) {
  // Hidden beforehand, the cursor must be visible again after the draw.
  term().screen.ShowCursor(false);
  DrawStatusLine(term());
  // Drawing leaves the scroll window at rows 1 to 23, the colour white on black and the cursor at
  // the tracked 6;12.
  EXPECT_EQ(term().screen.WindowTop(), 1);
  EXPECT_EQ(term().screen.WindowBottom(), 23);
  EXPECT_EQ(term().screen.Attribute(), 0x0F);
  EXPECT_EQ(term().screen.Row(), 6);
  EXPECT_EQ(term().screen.Column(), 12);
  EXPECT_TRUE(term().screen.Image().cursorVisible);
}

TEST_F(StatusLineTest, NodeNumberWidths) {
  // Node numbers below 10 are padded to two columns; three digits push the speed one column right.
  for (const auto& [node, start] : std::vector<std::pair<int, std::string>>{
           {7, "7 (38400E)"}, {12, "12(38400E)"}, {123, "123(38400E)"}}) {
    call.caller.NodeNumber = static_cast<int16_t>(node);
    DrawStatusLine(term());
    EXPECT_EQ(Row(24).substr(0, start.size()), start);
  }
}

TEST_F(StatusLineTest, ErrorCorrectionIsShownOnlyOnARemoteCall) {
  call.caller.LocalMode = true;
  DrawStatusLine(term());
  // A local call shows the speed without E even though ErrorCorrected is set.
  EXPECT_EQ(Row(24).substr(0, 19), "7 (38400) JOHN SMIT");
}

TEST_F(StatusLineTest, MinutesTakeThreeOrFourColumnsAndTooWideShowsTheMost) {
  struct Case {
    int logonMinute;
    int minutesLeft;
    std::string used;
    std::string left;
  };
  // Now is minute 720; the door has run 5 minutes.
  const std::vector<Case> cases = {
      {720 - 999 + 1440, 999 + 5, " 999", " 999"},
      {720 - 1000 + 1440, 1000 + 5, "1000", "1000"},
      {720, 20000, "   0", "9999"},
      {700, 3, "  20", "   0"},
  };
  // Case 1: the logon minute 1161 is after now, so 1440 is added: 720 + 1440 − 1161 = 999 used,
  // and 1004 − 5 = 999 left. Case 2 needs four columns. Case 3 shows 19995 left as 9999. Case 4
  // has 3 − 5, below 0, shown as 0.
  for (const Case& c : cases) {
    call.caller.LogonMinute = static_cast<int16_t>(c.logonMinute);
    call.caller.MinutesLeft = static_cast<int16_t>(c.minutesLeft);
    DrawStatusLine(term());
    // Minutes used fill columns 70 to 73 of row 24 and time left columns 70 to 73 of row 25, with
    // blanks around them.
    EXPECT_EQ(Cells(24, 70, 74), c.used + " ") << c.used;
    EXPECT_EQ(Cells(25, 69, 74), " " + c.left + " ") << c.left;
  }
}

TEST_F(StatusLineTest, TimesOnFormats) {
  struct Case {
    int timesOn;
    std::string shown;
  };
  // One-digit counts get a leading blank and three spaces before Up:Dn, longer ones two spaces;
  // from 1,000 on, digits are grouped with commas.
  const std::vector<Case> cases = {
      {5, "Times On= 5   Up:Dn=3:12 "},        {0, "Times On= 0   Up:Dn=3:12 "},
      {42, "Times On=42  Up:Dn=3:12 "},        {999, "Times On=999  Up:Dn=3:12 "},
      {1234, "Times On=1,234  Up:Dn=3:12 "},   {10000, "Times On=10,000  Up:Dn=3:12 "},
      {32767, "Times On=32,767  Up:Dn=3:12 "},
  };
  for (const Case& c : cases) {
    call.caller.TimesOn = static_cast<int16_t>(c.timesOn);
    DrawStatusLine(term());
    EXPECT_EQ(Cells(25, 27, 26 + static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST_F(StatusLineTest, MidnightWraps) {
  term().DoorStartMinute = 23 * 60 + 50;
  call.caller.LogonMinute = 23 * 60 + 40;
  call.caller.MinutesLeft = 60;
  // Now is earlier than the door start, so a day is added: NowMinute is 1450, 20 minutes in the
  // door, 30 used since 23:40, and 60 − 20 = 40 left.
  clock.Set(ClockTime{2026, 6, 16, 0, 10, 0, 0});
  DrawStatusLine(term());
  EXPECT_EQ(term().NowMinute, 10 + 1440);
  EXPECT_EQ(term().MinutesInDoor, 20);
  EXPECT_EQ(call.caller.MinutesUsed, 30);
  EXPECT_EQ(call.caller.TimeLeft, 40);

  term().DoorStartMinute = 2;
  call.caller.LogonMinute = 23 * 60 + 59;
  // Now, minute 5, is past the door start at 2, so no day is added to it; used is 5 − 1439 + 1440
  // = 6, and the clock shows leading zeros.
  clock.Set(ClockTime{2026, 6, 16, 0, 5, 0, 0});
  DrawStatusLine(term());
  EXPECT_EQ(call.caller.MinutesUsed, 6);
  EXPECT_EQ(Cells(25, 75, 79), "00:05");
}

TEST_F(StatusLineTest, TimeLeftCountsTheSysopsAdjustmentAndNeverGoesBelowZero) {
  // The adjustment is taken off after the door minutes: 60 − 5 − 15 = 40, while 55 and 500 would
  // go below 0 and give 0.
  call.caller.TimeAdjust = 15;
  DrawStatusLine(term());
  EXPECT_EQ(call.caller.TimeLeft, 40);
  call.caller.TimeAdjust = 55;
  DrawStatusLine(term());
  EXPECT_EQ(call.caller.TimeLeft, 0);
  call.caller.TimeAdjust = 500;
  DrawStatusLine(term());
  EXPECT_EQ(call.caller.TimeLeft, 0);
}

TEST_F(StatusLineTest, WithTheScreenOffTimesAreComputedButNothingIsDrawn) {
  call.caller.ScreenOn = false;
  // HelpShown stays set because nothing is drawn.
  term().HelpShown = true;
  DrawStatusLine(term());
  EXPECT_EQ(call.caller.MinutesUsed, 10);
  EXPECT_EQ(call.caller.TimeLeft, 55);
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_TRUE(term().HelpShown);
}

TEST_F(StatusLineTest, SysopNextFlagBlinksForPcboardTypesOnly) {
  // With DOOR.SYS as the type the flag is not shown.
  call.caller.SysopNextFlag = "N";
  DrawStatusLine(term());
  EXPECT_EQ(term().screen.CharAt(24, 74), ' ');

  // For these two types the flag sits at column 74, blinking black on grey (0xF0), with column 75
  // back to plain 0x70.
  for (int type : {kPcboardSys, kUsersSys}) {
    call.caller.DropFileType = static_cast<int16_t>(type);
    DrawStatusLine(term());
    EXPECT_EQ(term().screen.CharAt(24, 74), 'N');
    EXPECT_EQ(term().screen.AttributeAt(24, 74), 0xF0);
    EXPECT_EQ(term().screen.AttributeAt(24, 75), 0x70);
  }
}

TEST_F(StatusLineTest, LongNamePushesTheTitleAndIsCutBeforeTheNumbers) {
  // A 40-character name ends at column 51, and the title moves to 54.
  call.caller.UserName = std::string(40, 'N');
  DrawStatusLine(term());
  EXPECT_EQ(Row(24), RowOf({{1, "7 (38400E) " + std::string(40, 'N')},
                            {54, "Orrery v1.0"},
                            {71, " 10"},
                            {75, "11:50"}}));

  call.caller.UserName = std::string(50, 'N');
  DrawStatusLine(term());
  // At 50 characters the title is cut before column 70, and the minute fields stay in place.
  EXPECT_EQ(Cells(24, 60, 74), "NN  Orrery  10 ");

  call.caller.UserName = std::string(80, 'N');
  DrawStatusLine(term());
  // At 80 characters the name itself stops at column 69.
  EXPECT_EQ(Cells(24, 68, 74), "NN  10 ");
}

TEST_F(StatusLineTest, LongFieldsOnTheSecondRowStopAtTheNextField) {
  call.caller.LastCallDate = "06-14-2026";
  call.caller.SecurityLevel = 123456789;
  call.caller.Uploads = 1234567890;
  call.caller.Downloads = 1234567890;
  DrawStatusLine(term());
  // The ten-character date fills columns 3 to 14, and Sec is cut at column 26 so Times On still
  // starts at 27; the long counts likewise stop before HOME at 60.
  EXPECT_EQ(Cells(25, 3, 27), "(06-14-2026)Sec(0)=12345T");
  EXPECT_EQ(Cells(25, 50, 60), "4567890:12H");
}

TEST_F(StatusLineTest, HelpForDoorSys) {
  call.caller.PrinterOn = true;
  call.caller.CallerAlarmOn = true;
  ToggleStatusHelp(term());
  EXPECT_TRUE(term().HelpShown);
  // [Y] and [N] follow PrinterOn, PageBellOn and CallerAlarmOn; bytes 0x18 to 0x1B are arrow
  // glyphs in the PC character set.
  EXPECT_EQ(Row(24),
            "7  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
            "\x1b = Subtract Level  ");
  EXPECT_EQ(Row(25), RowOf({{1,
                             "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  "
                             "F9=Display  F10=Chat"}}));
  EXPECT_EQ(term().screen.AttributeAt(24, 1), 0x4E);
  EXPECT_EQ(term().screen.AttributeAt(24, 3), 0x70);
  // The help, like the status line, leaves the window and cursor for the caller's rows.
  EXPECT_EQ(term().screen.WindowBottom(), 23);
  EXPECT_EQ(term().screen.Row(), 6);
}

TEST_F(StatusLineTest, HelpForPcboardTypes) {
  call.caller.DropFileType = kPcboardSys;
  call.caller.PageBellOn = true;
  ToggleStatusHelp(term());
  // PCBoard types add ALT-N and ALT-X and shorten the arrow labels.
  EXPECT_EQ(Row(24),
            "7 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
            "\x1b = Level- ");
  // Print shows [N] because PrinterOn is off here, and Page shows [Y] from PageBellOn.
  EXPECT_EQ(Cells(25, 11, 25), "[N]  F4=Page[Y]");
}

TEST_F(StatusLineTest, SecondToggleRedrawsTheStatusLineWithFreshTimes) {
  ToggleStatusHelp(term());
  // Three minutes later the redraw shows 12:03, 13 minutes used and 60 − 8 = 52 left.
  clock.Advance(3 * 60 * 1000);
  ToggleStatusHelp(term());
  EXPECT_FALSE(term().HelpShown);
  EXPECT_EQ(Cells(25, 60, 79), "HOME=Help   52 12:03");
  EXPECT_EQ(Cells(24, 71, 73), " 13");
}

TEST_F(StatusLineTest, ToggleWithTheScreenOffOnlyFlipsTheFlag) {
  call.caller.ScreenOn = false;
  // With the screen off both rows stay blank while the flag still flips.
  ToggleStatusHelp(term());
  EXPECT_TRUE(term().HelpShown);
  ToggleStatusHelp(term());
  EXPECT_FALSE(term().HelpShown);
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(Row(25), std::string(80, ' '));
}

}  // namespace
}  // namespace talvo::testing
