/*
 * Drives ConsoleDevice, which turns bytes written to a Screen into characters, colours and cursor
 * moves, then reads back cells, attributes and the cursor. Attributes follow the PC layout seen in
 * the cases: background in the high nibble, foreground in the low one, 8 added for bold and bit 7
 * for blink. Cases that depend on the starting colour use a fresh Screen and ConsoleDevice each,
 * while the others share the fixture's pair, so their order matters.
 */
#include "term/console_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/screen.h"

namespace talvo::testing {
namespace {

const std::string E = "\x1b";

// Pads text with blanks to the full row that RowText returns; text must be no longer than
// Screen::kColumns.
std::string Padded(const std::string& text) {
  return text + std::string(Screen::kColumns - text.size(), ' ');
}

// Writes "row N" at the left of every row in attribute 0x1E, so a test can see which cells a
// sequence cleared or kept.
void LabelRows(Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::string label = "row " + std::to_string(row);
    for (size_t i = 0; i < label.size(); ++i)
      screen.SetCell(row, static_cast<int>(i) + 1, static_cast<uint8_t>(label[i]), 0x1E);
  }
}

class ConsoleDeviceTest : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) { device.Write(screen, bytes); }

  Screen screen;
  ConsoleDevice device;
};

// Worked example: "[0;34;42m" maps ANSI blue 34 to PC colour 1 and green 42 to 2, giving 0x21;
// "[1;31;40m" then "[5;31;40m" keeps bold red 0xC and adds blink, giving 0x8C.
TEST_F(ConsoleDeviceTest, ColourSequencesSetTheAttributeInThePcPalette) {
  struct Case {
    std::string sequences;
    uint8_t attribute;
  };
  for (const Case& c : std::vector<Case>{
           {E + "[0;30;47m", 0x70},
           {E + "[1;33;40m", 0x0E},
           {E + "[0;34;42m", 0x21},
           {E + "[0;36;45m", 0x53},
           {E + "[1;37;41m", 0x4F},
           {E + "[5;31;40m", 0x84},
           {E + "[5;30;47m", 0xF0},
           // A bright colour that blinks: the bold pair, then the same pair with blink.
           {E + "[1;31;40m" + E + "[5;31;40m", 0x8C},
           {E + "[1;37;40m" + E + "[0m", 0x07},
           {E + "[1;32;46m" + E + "[m", 0x07},
           // A colour alone keeps the intensity, as the DOS driver did.
           {E + "[1;32m" + E + "[35m", 0x0D},
           {E + "[44m", 0x17},
           {E + "[0;34;47m" + E + "[1m", 0x79},
       }) {
    Screen fresh;
    ConsoleDevice driver;
    // The trailing x puts the attribute into a cell, and column 2 shows that the sequences
    // themselves moved no cursor.
    driver.Write(fresh, c.sequences + "x");
    EXPECT_EQ(fresh.AttributeAt(1, 1), c.attribute) << c.sequences.substr(1);
    EXPECT_EQ(fresh.CharAt(1, 1), 'x') << c.sequences.substr(1);
    EXPECT_EQ(fresh.Column(), 2) << c.sequences.substr(1);
  }
}

// Missing or zero numbers count as one, and numbers past the screen clamp to 25 by 80, even a
// number too long for any integer.
TEST_F(ConsoleDeviceTest, PositioningSequencesPlaceTheCursorWithMissingNumbersAsOne) {
  struct Case {
    std::string sequence;
    int row, column;
  };
  for (const Case& c : std::vector<Case>{
           {"[3;1f", 3, 1},
           {"[12;40H", 12, 40},
           {"[23;80f", 23, 80},
           {"[f", 1, 1},
           {"[H", 1, 1},
           {"[;7f", 1, 7},
           {"[7f", 7, 1},
           {"[0;0H", 1, 1},
           {"[30;99f", 25, 80},
           {"[99999999999999999999;4f", 25, 4},
       }) {
    screen.Locate(9, 9);
    Write(E + c.sequence);
    EXPECT_EQ(screen.Row(), c.row) << c.sequence;
    EXPECT_EQ(screen.Column(), c.column) << c.sequence;
  }
}

// "Please pick a " fills columns 1 to 14 in 0x0E, "TWO DIGIT" fills 15 to 23 in 0x0F, and the rest
// up to 46 is 0x0E again; the closing "[0m" leaves 0x07 for column 47.
TEST_F(ConsoleDeviceTest, ShowsTheDoorsColouredPromptAsTheCallerSeesIt) {
  Write(E + "[3;1f" + E + "[1;33;40mPlease pick a " + E + "[0m" + E + "[1;37;40mTWO DIGIT" + E +
        "[0m" + E + "[1;33;40m number from 00 to 99: " + E + "[0m");
  EXPECT_EQ(screen.RowText(3), Padded("Please pick a TWO DIGIT number from 00 to 99: "));
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_EQ(screen.Column(), 47);
  for (int column = 1; column <= 46; ++column) {
    const uint8_t want = column >= 15 && column <= 23 ? 0x0F : 0x0E;
    ASSERT_EQ(screen.AttributeAt(3, column), want) << column;
  }
  EXPECT_EQ(screen.AttributeAt(3, 47), 0x07);
  EXPECT_EQ(screen.Attribute(), 0x07);
}

// Only the window rows 1 to 23 are blanked, in the bold white on blue just set (0x1F), and the
// cursor goes to 1,1.
TEST_F(ConsoleDeviceTest, ClearSequenceBlanksTheWindowInTheCurrentColourAndHomesTheCursor) {
  LabelRows(screen);
  screen.SetWindow(1, 23);
  screen.Locate(17, 30);
  Write(E + "[1;37;44m" + E + "[2J");
  for (int row = 1; row <= 23; ++row) {
    ASSERT_EQ(screen.RowText(row), Padded("")) << row;
    ASSERT_EQ(screen.AttributeAt(row, 1), 0x1F) << row;
  }
  EXPECT_EQ(screen.RowText(24), Padded("row 24"));
  EXPECT_EQ(screen.RowText(25), Padded("row 25"));
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Column(), 1);
  // The clear screen routine follows the clear with a line end.
  Write("\r\n");
  EXPECT_EQ(screen.Row(), 2);
}

// From row 5 column 3, "ro" keeps its label colour 0x1E while columns 3 to 80 become blanks in
// 0x4F, and the cursor stays put.
TEST_F(ConsoleDeviceTest, EraseToEndOfLineClearsFromTheCursorInTheCurrentColour) {
  for (const std::string erase : {"[0K", "[K"}) {
    LabelRows(screen);
    screen.SetAttribute(0x07);
    screen.Locate(5, 3);
    Write(E + "[1;37;41m" + E + erase);
    EXPECT_EQ(screen.RowText(5), Padded("ro")) << erase;
    EXPECT_EQ(screen.AttributeAt(5, 2), 0x1E) << erase;
    EXPECT_EQ(screen.AttributeAt(5, 3), 0x4F) << erase;
    EXPECT_EQ(screen.AttributeAt(5, 80), 0x4F) << erase;
    EXPECT_EQ(screen.RowText(6), Padded("row 6")) << erase;
    EXPECT_EQ(screen.Row(), 5) << erase;
    EXPECT_EQ(screen.Column(), 3) << erase;
  }
}

// The cases run in order on one screen, each starting where the last ended: a count of 0 moves one
// like a missing count, moves stop at the screen edges, and "[u" returns to the 8,14 that "[s"
// saved.
TEST_F(ConsoleDeviceTest, CursorMovesAndSaveRestoreStayOnTheScreen) {
  struct Case {
    std::string sequence;
    int row, column;
  };
  screen.Locate(10, 10);
  for (const Case& c : std::vector<Case>{
           {"[3A", 7, 10},
           {"[B", 8, 10},
           {"[5C", 8, 15},
           {"[2D", 8, 13},
           {"[0C", 8, 14},
           {"[s", 8, 14},
           {"[99A", 1, 14},
           {"[99D", 1, 1},
           {"[99B", 25, 1},
           {"[99C", 25, 80},
           {"[u", 8, 14},
       }) {
    Write(E + c.sequence);
    EXPECT_EQ(screen.Row(), c.row) << c.sequence;
    EXPECT_EQ(screen.Column(), c.column) << c.sequence;
  }
}

// Trace: "abc" leaves the cursor at 4, two backspaces reach 2, X overwrites b, four more stop at 1
// and Y overwrites a, leaving " 23" of the label.
TEST_F(ConsoleDeviceTest, ControlBytesActAndEveryOtherByteIsACharacter) {
  LabelRows(screen);
  screen.SetWindow(1, 23);
  screen.Locate(23, 1);
  Write("abc\b\bX\b\b\b\bY\a");
  // Backspace moves without erasing and stops at column 1.
  EXPECT_EQ(screen.RowText(23), Padded("YXc 23"));
  EXPECT_TRUE(screen.TakeBell());
  // The length 7 keeps the NUL. The line feed on the window's last row scrolls rows 1 to 23 up and
  // keeps column 2, so form feed, tab, NUL and 0xDB are drawn in columns 2 to 5, and the carriage
  // return brings * to column 1.
  Write(std::string("\n\x0c\t\0\xdb\r*", 7));
  EXPECT_EQ(screen.RowText(22), Padded("YXc 23"));
  EXPECT_EQ(screen.CharAt(23, 1), '*');
  EXPECT_EQ(screen.CharAt(23, 2), '\x0c');
  EXPECT_EQ(screen.CharAt(23, 3), '\t');
  EXPECT_EQ(screen.CharAt(23, 4), 0);
  EXPECT_EQ(screen.CharAt(23, 5), 0xDB);
  EXPECT_EQ(screen.RowText(24), Padded("row 24"));
  EXPECT_EQ(screen.Column(), 2);
}

// Each junk sequence vanishes between "o" and "k", including 21 parameters, an overflowing number
// and an escape followed by another escape.
TEST_F(ConsoleDeviceTest, UnknownAndMalformedSequencesLeaveNoTrace) {
  std::string tooManyParameters = E + "[";
  for (int i = 0; i < 20; ++i) tooManyParameters += "44;";
  tooManyParameters += "44m";
  for (const std::string& junk : std::vector<std::string>{
           E + "[?25h", E + "[6n", E + "(B", E + "M", E + "[1;2$p", E + "[3J", E + "[2;5J",
           E + "[99999999999999999999999m", tooManyParameters, E + E + "[=7h"}) {
    Screen fresh;
    ConsoleDevice driver;
    fresh.Locate(4, 2);
    driver.Write(fresh, "o" + junk + "k");
    EXPECT_EQ(fresh.RowText(4), Padded(" ok")) << junk.substr(1);
    EXPECT_EQ(fresh.AttributeAt(4, 3), 0x07) << junk.substr(1);
    EXPECT_EQ(fresh.Row(), 4) << junk.substr(1);
    EXPECT_EQ(fresh.Column(), 4) << junk.substr(1);
  }
}

// The unfinished "[1;3" is dropped and the carriage return puts X in column 1 at 0x07; after the
// lone escape, 0x7F is drawn in column 2; the escape cutting off "[2" starts a new sequence whose
// 0x0E reaches Y.
TEST_F(ConsoleDeviceTest, AControlByteBreaksOffASequenceAndThenActs) {
  screen.Locate(6, 5);
  Write("ab" + E + "[1;3\rX" + E + "\x7f" + E + "[2\x1b[1;33;40mY");
  EXPECT_EQ(screen.RowText(6), Padded("X\x7fY ab"));
  EXPECT_EQ(screen.AttributeAt(6, 3), 0x0E);
  EXPECT_EQ(screen.AttributeAt(6, 1), 0x07);
}

// Every split point, and one byte per write, must match a single write, so a partly read sequence
// persists in the device between calls.
TEST_F(ConsoleDeviceTest, SequencesSplitAcrossWritesActAsInOneWrite) {
  const std::string output = E + "[1;37;44m" + E + "[2J" + E + "[12;34f" + E + "[1;33;40mHi " + E +
                             "[5;31;40mthere" + E + "[0m" + E + "[s" + E + "[2;1H" + E +
                             "[0;30;47m" + E + "[0K" + E + "[u!";
  Screen whole;
  ConsoleDevice wholeDriver;
  wholeDriver.Write(whole, output);

  for (size_t split = 1; split < output.size(); ++split) {
    Screen parts;
    ConsoleDevice driver;
    driver.Write(parts, output.substr(0, split));
    driver.Write(parts, output.substr(split));
    ASSERT_EQ(parts.Image().cells, whole.Image().cells) << "split at " << split;
    ASSERT_EQ(parts.Row(), whole.Row()) << "split at " << split;
    ASSERT_EQ(parts.Column(), whole.Column()) << "split at " << split;
    ASSERT_EQ(parts.Attribute(), whole.Attribute()) << "split at " << split;
  }
  Screen bytes;
  ConsoleDevice driver;
  for (const char c : output) driver.Write(bytes, std::string(1, c));
  EXPECT_EQ(bytes.Image().cells, whole.Image().cells);
  // "Hi " starts at column 34 in 0x0E and "there" at 37 in 0x8C; "[s" saves 12,42, row 2 is erased
  // in 0x70, and "[u" puts "!" back at 42 in 0x70, while row 3 keeps the clear's 0x1F.
  EXPECT_EQ(whole.RowText(12), Padded(std::string(33, ' ') + "Hi there!"));
  EXPECT_EQ(whole.AttributeAt(12, 34), 0x0E);
  EXPECT_EQ(whole.AttributeAt(12, 37), 0x8C);
  EXPECT_EQ(whole.AttributeAt(12, 42), 0x70);
  EXPECT_EQ(whole.AttributeAt(2, 1), 0x70);
  EXPECT_EQ(whole.AttributeAt(3, 1), 0x1F);
}

}  // namespace
}  // namespace talvo::testing
