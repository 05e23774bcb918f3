/*
 * Checks RestoreScreen and the interrupted-input pair against both the local screen and what the
 * caller's terminal would show. Each test clears line.sent just before the call under test.
 * CallerScreen then replays only that call's bytes onto a blank Screen, and ExpectSameRows
 * compares the replay and term.screen cell by cell with the saved buffer. The fixture turns local
 * mode off and sets a baud rate before any test runs.
 */
#include "frame/restore_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/call_fixture.h"
#include "term/console_device.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo::testing {
namespace {

class RestoreScreenTest : public ::testing::Test, public CallFixture {
 protected:
  // The tests read the caller's side from line.sent, so the call is set up as a remote one, with
  // local mode off and a baud rate given.
  RestoreScreenTest() {
    StartLocalCall();
    call.caller.LocalMode = false;
    call.caller.BaudRate = "2400";
  }

  // What the caller's terminal shows after the bytes sent since the last clear.
  Screen CallerScreen() const {
    // A fresh Screen starts blank, so any cell the restore fails to send shows up as a mismatch
    // rather than as leftover text.
    Screen screen;
    ConsoleDevice device;
    device.Write(screen, line.sent);
    return screen;
  }

  static void ExpectSameRows(const Screen& actual, const ScreenBuffer& expected,
                             const std::string& side) {
    for (int row = 1; row <= 23; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        // Each saved cell keeps the character in the low byte and the attribute in the high byte,
        // so 0x0E41 is 'A' in attribute 0x0E; only rows 1 to 23 are compared.
        const uint16_t cell = expected[(row - 1) * Screen::kColumns + (column - 1)];
        ASSERT_EQ(actual.CharAt(row, column), cell & 0xFF)
            << side << " row " << row << " column " << column;
        ASSERT_EQ(actual.AttributeAt(row, column), cell >> 8)
            << side << " row " << row << " column " << column;
      }
    }
  }
};

TEST_F(RestoreScreenTest, RedrawsRowsOneToTwentyThreeOnBothScreensInTheSavedColours) {
  Terminal& term = call.term;
  // Stretches of several colours (a bright blinking one among them), every row full to
  // column 80 down to row 23.
  const uint16_t attributes[] = {0x0E00, 0x1C00, 0x0700, 0x8B00, 0x3000};
  ScreenBuffer saved{};
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const uint16_t character = static_cast<uint16_t>('A' + (row + column) % 26);
      saved[(row - 1) * Screen::kColumns + (column - 1)] =
          attributes[(column / 7 + row) % 5] | character;
    }
  }
  // Status rows: whatever they held must stay with the status line, not the saved copy.
  for (int column = 0; column < Screen::kColumns; ++column)
    saved[23 * Screen::kColumns + column] = 0x0700 | 'Z';

  ClearScreen(term);
  // Text drawn before the restore must be overwritten, or row 5 fails the local comparison.
  ShowText(term, "noise", TextStyle(9).At(5, 5));
  line.sent.clear();
  RestoreScreen(term, saved);

  ExpectSameRows(term.screen, saved, "local");
  ExpectSameRows(CallerScreen(), saved, "caller");
  // Row 24 must not pick up the saved 'Z' cells, and row 25 must still show the status line.
  EXPECT_EQ(term.screen.RowText(24).find('Z'), std::string::npos);
  EXPECT_NE(LocalRow(25).find("HOME=Help"), std::string::npos);
}

TEST_F(RestoreScreenTest, SendsEachStretchOfOneColourAsOneText) {
  ScreenBuffer saved{};
  saved.fill(0x0700 | ' ');
  saved[0] = 0x0E00 | 'A';
  saved[1] = 0x0E00 | 'B';
  saved[2] = 0x0C00 | 'C';
  line.sent.clear();
  RestoreScreen(call.term, saved);
  // A change of colour shows the pending run (even an empty one) and then the odd cell alone.
  const std::string row1 = std::string("\x1b[1;1f\x1b[1;33;40mAB\x1b[0m") +
                           "\x1b[1;3f\x1b[1;31;40mC\x1b[0m" + "\x1b[1;4f\x1b[1;31;40m\x1b[0m" +
                           "\x1b[1;4f\x1b[0;37;40m \x1b[0m" + "\x1b[1;5f\x1b[0;37;40m" +
                           std::string(76, ' ') + "\x1b[0m\r\n";
  // The runs cover 2 + 1 + 0 + 1 + 76 = 80 cells, and the row ends with CR LF.
  EXPECT_NE(line.sent.find(row1), std::string::npos) << line.sent.substr(0, 300);
}

TEST_F(RestoreScreenTest, InterruptedInputComesBackWithTheCursorOnBothScreens) {
  Terminal& term = call.term;
  term.CursorRow = 7;
  term.CursorColumn = 12;
  term.InputLine = "half typed";
  call.frame.NoLineEnd = true;
  const InterruptedInput kept = KeepInterruptedInput(call);
  EXPECT_FALSE(call.frame.NoLineEnd) << "reads in between end their lines";
  ClearScreen(term);
  term.InputLine.clear();
  line.sent.clear();

  // After a clear and an emptied input line, resuming must put back the cursor, the typed text and
  // NoLineEnd.
  ResumeInterruptedInput(call, kept);
  EXPECT_EQ(term.CursorRow, 7);
  EXPECT_EQ(term.CursorColumn, 12);
  EXPECT_EQ(term.InputLine, "half typed");
  EXPECT_TRUE(call.frame.NoLineEnd);
  EXPECT_EQ(term.screen.Row(), 7);
  EXPECT_EQ(term.screen.Column(), 12);
  // rfind from position 0 matches only at the start, so the first bytes sent must place the
  // caller's cursor at row 7, column 12.
  EXPECT_EQ(line.sent.rfind("\x1b[7;12f", 0), 0u);
}

}  // namespace
}  // namespace talvo::testing
