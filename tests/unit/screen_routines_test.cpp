/*
 * Tests the screen drawing helpers: BigText's eight-row block lettering with its fill byte, its
 * clipping and its handling of characters without a glyph, GlyphRows, the packing of colours into
 * one attribute byte and back, the teletype backspace, and SaveScreen's cell copy. Most tests
 * start from DottedScreen. Any cell a routine did not touch is then still '.' in attribute 0x11
 * and can be told apart from drawn cells.
 */
#include "term/screen_routines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "term/glyphs.h"

namespace talvo::testing {
namespace {

// A screen of '.' in an attribute nothing here draws with, so untouched cells show.
Screen DottedScreen() {
  Screen screen;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column)
      screen.SetCell(row, column, '.', 0x11);
  }
  return screen;
}

// Counts the cells holding ch over the whole screen, which proves that a routine drew nothing or
// erased exactly one cell.
int CountOf(const Screen& screen, uint8_t ch) {
  int count = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column)
      count += screen.CharAt(row, column) == ch ? 1 : 0;
  }
  return count;
}

TEST(ScreenRoutinesTest, ErrorBannerIsDrawnInBlockLettersOnRows8To15AndColumns20To67) {
  Screen screen = DottedScreen();
  // Attribute 207 is PackAttr(31, 4): a blinking foreground 15 on background 4, as the PackAttr
  // test shows.
  BigText(screen, "ERROR!", "#", 8, 20, 207);

  const std::vector<std::string> banner = {
      "#######.######..######...#####..######...####...",
      "##......##...##.##...##.##...##.##...##..####...",
      "##......##...##.##...##.##...##.##...##..####...",
      "######..######..######..##...##.######....##....",
      "##......##.##...##.##...##...##.##.##.....##....",
      "##......##..##..##..##..##...##.##..##..........",
      "#######.##...##.##...##..#####..##...##...##....",
      "................................................",
  };
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(screen.RowText(8 + i).substr(19, 48), banner[static_cast<size_t>(i)]) << 8 + i;

  int drawn = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (screen.CharAt(row, column) != '#') {
        // Every cell that is not '#' keeps the dotted screen's attribute, gaps inside the letters
        // included, so BigText paints only the fill cells.
        ASSERT_EQ(screen.AttributeAt(row, column), 0x11) << row << "," << column;
        continue;
      }
      ++drawn;
      ASSERT_EQ(screen.AttributeAt(row, column), 207) << row << "," << column;
      ASSERT_TRUE(row >= 8 && row <= 15 && column >= 20 && column <= 67) << row << "," << column;
    }
  }
  EXPECT_GT(drawn, 100);
  // The cursor is left on the last cell drawn: the foot of the "!".
  EXPECT_EQ(screen.Row(), 14);
  // In the banner's seventh row the foot of '!' sits at offsets 42 and 43, so the last cell drawn
  // is column 20 + 43 = 63 on row 8 + 6 = 14.
  EXPECT_EQ(screen.Column(), 63);
}

TEST(ScreenRoutinesTest, BigTextFillsWithAFullBlockWhenNoFillIsGivenAndOnlyTheFirstFillByte) {
  Screen blocks = DottedScreen();
  BigText(blocks, "I", "", 1, 1, 0x0C);
  // Column 1 stays '.' because the top row of 'I' begins one column in, and the four blocks fill
  // columns 2 to 5.
  EXPECT_EQ(blocks.RowText(1).substr(0, 8),
            "."
            "\xdb\xdb\xdb\xdb"
            "...");
  EXPECT_EQ(blocks.AttributeAt(1, 2), 0x0C);
  EXPECT_EQ(CountOf(blocks, '#'), 0);

  Screen stars = DottedScreen();
  BigText(stars, "I", "*#", 1, 1, 0x0C);
  // With "*#" only '*' is used, so no '#' appears anywhere.
  EXPECT_EQ(stars.RowText(1).substr(0, 8), ".****...");
  EXPECT_EQ(CountOf(stars, '#'), 0);
}

TEST(ScreenRoutinesTest, BigTextOfNothingOrOfHighCharactersDrawsNothingButHighOnesTakeTheirPlace) {
  Screen screen = DottedScreen();
  BigText(screen, "", "#", 5, 5, 0x0F);
  // Neither the empty string nor these high characters have a shape, so both calls leave every
  // cell untouched.
  BigText(screen, "\xc9\xff", "#", 5, 5, 0x0F);
  EXPECT_EQ(CountOf(screen, '#'), 0);

  BigText(screen, "\xc9T", "#", 5, 5, 0x0F);
  // The 0xC9 still takes up eight columns, so 'T' starts at column 5 + 8 = 13 and its top bar
  // fills columns 13 to 18 of the slice covering columns 5 to 20.
  EXPECT_EQ(screen.RowText(5).substr(4, 16), "........######..");
}

TEST(ScreenRoutinesTest, BigTextClipsAtTheScreenEdges) {
  struct Case {
    int row, column;
  };
  // The cases hang off the right and bottom edges, start above and left of the screen, or start
  // beyond column 80; "HH" spans 8 rows and 16 columns from its start.
  for (const Case& c : std::vector<Case>{{20, 75}, {-3, -5}, {25, 80}, {1, 200}}) {
    Screen screen = DottedScreen();
    BigText(screen, "HH", "#", c.row, c.column, 0x0F);
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        if (screen.CharAt(row, column) == '#') {
          // Any '#' found must lie inside that box, which proves that nothing wraps onto another
          // row or column.
          ASSERT_TRUE(row >= c.row && row < c.row + 8 && column >= c.column &&
                      column < c.column + 16)
              << c.row << "," << c.column << ": " << row << "," << column;
        }
      }
    }
  }
  // The part that is on the screen is still drawn: the left stroke of "H" from row 20 down.
  Screen screen = DottedScreen();
  BigText(screen, "H", "#", 20, 79, 0x0F);
  // Starting at column 79, the first two columns of 'H' land in columns 79 and 80 on rows 20 to
  // 25, while rows 26 and 27 fall off the screen.
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(screen.RowText(row).substr(78, 2), "##") << row;
}

TEST(ScreenRoutinesTest, GlyphsGiveEveryPrintableCharacterItsOwnShapeAndControlsNone) {
  std::set<std::array<uint8_t, 8>> shapes;
  for (int ch = 33; ch <= 126; ++ch) {
    const auto& rows = GlyphRows(static_cast<uint8_t>(ch));
    EXPECT_NE(rows, (std::array<uint8_t, 8>{})) << static_cast<char>(ch);
    // std::set::insert returns false in .second when an equal shape is already present.
    EXPECT_TRUE(shapes.insert(rows).second) << "shape of " << static_cast<char>(ch) << " repeats";
  }
  // Space is tested with the controls: it has no set bits either.
  for (const int ch : {0, 10, 27, 31, 32})
    EXPECT_EQ(GlyphRows(static_cast<uint8_t>(ch)), (std::array<uint8_t, 8>{})) << ch;
}

TEST(ScreenRoutinesTest, PackAttrPutsBlinkFromForegroundAndBackgroundAbove7InBit7) {
  struct Case {
    int foreground, background;
    uint8_t attribute;
  };
  // Foregrounds 16 to 31 and backgrounds 8 to 15 both set bit 7. The low nibble is the foreground
  // mod 16, and bits 4 to 6 hold the background mod 8. For example, 7 on 9 gives 0x80 | 0x10 |
  // 0x07 = 151.
  for (const Case& c : std::vector<Case>{{31, 4, 207},
                                         {7, 9, 151},
                                         {7, 0, 0x07},
                                         {0, 7, 0x70},
                                         {14, 1, 0x1E},
                                         {16, 0, 0x80},
                                         {28, 0, 0x8C},
                                         {15, 15, 0xFF}}) {
    EXPECT_EQ(PackAttr(c.foreground, c.background), c.attribute)
        << c.foreground << " on " << c.background;
  }
}

TEST(ScreenRoutinesTest, UnpackAttrGivesBlinkAsForegroundPlus16AndAThreeBitBackground) {
  int foreground = -1;
  int background = -1;
  UnpackAttr(207, foreground, background);
  // Unpacking 207 (0xCF) turns the blink bit into +16, giving 15 + 16 = 31, with background 4.
  EXPECT_EQ(foreground, 31);
  EXPECT_EQ(background, 4);
  UnpackAttr(0x1E, foreground, background);
  EXPECT_EQ(foreground, 14);
  EXPECT_EQ(background, 1);

  // Packing and unpacking round-trip for all 32 * 8 = 256 pairs. Backgrounds above 7 are left out
  // because they fold into the blink bit.
  for (int fg = 0; fg <= 31; ++fg) {
    for (int bg = 0; bg <= 7; ++bg) {
      UnpackAttr(PackAttr(fg, bg), foreground, background);
      ASSERT_EQ(foreground, fg) << fg << " on " << bg;
      ASSERT_EQ(background, bg) << fg << " on " << bg;
    }
  }
}

TEST(ScreenRoutinesTest, TeletypeBackspaceErasesTheCellBeforeTheCursorAndStaysOnIt) {
  struct Case {
    int row, column, erasedRow, erasedColumn;
  };
  // From column 1 the erase moves to column 80 of the row above, and at the top-left corner it
  // stays on 1,1.
  for (const Case& c :
       std::vector<Case>{{5, 1, 4, 80}, {1, 1, 1, 1}, {3, 10, 3, 9}, {25, 80, 25, 79}}) {
    Screen screen = DottedScreen();
    // Attribute 0x4E shows that the erased cell takes the screen's current attribute.
    screen.SetAttribute(0x4E);
    screen.Locate(c.row, c.column);
    int row = 0;
    int column = 0;
    TeletypeBackspace(screen, row, column);
    EXPECT_EQ(row, c.erasedRow) << c.row << "," << c.column;
    EXPECT_EQ(column, c.erasedColumn) << c.row << "," << c.column;
    EXPECT_EQ(screen.CharAt(c.erasedRow, c.erasedColumn), ' ');
    EXPECT_EQ(screen.AttributeAt(c.erasedRow, c.erasedColumn), 0x4E);
    // Exactly one space on a dotted screen means that only the erased cell changed.
    EXPECT_EQ(CountOf(screen, ' '), 1);
    EXPECT_EQ(screen.Row(), c.erasedRow);
    EXPECT_EQ(screen.Column(), c.erasedColumn);
  }
}

TEST(ScreenRoutinesTest, SaveScreenCopiesEveryCellRowByRow) {
  Screen screen;
  screen.SetCell(1, 1, 'A', 0x1F);
  screen.SetCell(2, 1, 'B', 0x07);
  screen.SetCell(25, 80, 0xDB, 0xCF);
  const ScreenBuffer saved = SaveScreen(screen);
  // 'A' is 0x41, so row 1, column 1 packs to 0x1F41; index 80 is row 2, column 1.
  EXPECT_EQ(saved[0], 0x1F41);
  EXPECT_EQ(saved[80], 0x0742);
  EXPECT_EQ(saved[1999], 0xCFDB);
  // Untouched cells hold a space in the default attribute 0x07.
  EXPECT_EQ(saved[1], 0x0720);
}

}  // namespace
}  // namespace talvo::testing
