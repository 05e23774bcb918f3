/*
 * Tests Screen, a 25 by 80 grid of cells with a cursor, a current attribute, a scrolling window
 * and a bell flag, plus PrintDirect, which writes bytes to it. Cells are addressed from 1. The
 * tests check that line feeds and wraps scroll only the window rows and that cursor and window
 * positions are clamped into the screen. They also check which bytes PrintDirect acts on rather
 * than prints. LabelRows gives each row distinct text, so a scroll shows as rows moving up by one.
 */
#include "term/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/print_direct.h"

namespace talvo::testing {
namespace {

std::string Padded(const std::string& text) {
  // RowText returns all 80 columns, so expected text is padded with spaces to that width.
  return text + std::string(Screen::kColumns - text.size(), ' ');
}

// Writes "row N" on each row of the screen, straight into the cells.
void LabelRows(Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::string label = "row " + std::to_string(row);
    // Labels go in with SetCell, so the cursor does not move and nothing scrolls while labelling.
    for (size_t i = 0; i < label.size(); ++i)
      screen.SetCell(row, static_cast<int>(i) + 1, static_cast<uint8_t>(label[i]), 0x1E);
  }
}

TEST(ScreenTest, StartsBlankInLightGreyWithTheCursorHomeAndTheWholeScreenAsWindow) {
  Screen screen;
  for (int row = 1; row <= Screen::kRows; ++row) {
    ASSERT_EQ(screen.RowText(row), Padded("")) << row;
    for (int column = 1; column <= Screen::kColumns; ++column)
      ASSERT_EQ(screen.AttributeAt(row, column), 0x07) << row << "," << column;
  }
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_TRUE(screen.Image().cursorVisible);
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowBottom(), 25);
  EXPECT_EQ(screen.Attribute(), 0x07);
}

TEST(ScreenTest, CellsKeepTheCharacterLowAndTheAttributeHigh) {
  Screen screen;
  screen.SetCell(2, 3, 0xDB, 0xCF);
  // Row 2, column 3 is index 1 * 80 + 2, and 0xCF in the high byte with 0xDB in the low byte gives
  // 0xCFDB.
  EXPECT_EQ(screen.Image().cells[1 * 80 + 2], 0xCFDB);
  EXPECT_EQ(screen.CharAt(2, 3), 0xDB);
  EXPECT_EQ(screen.AttributeAt(2, 3), 0xCF);
  // Off-screen cells are ignored, not written somewhere else.
  const ScreenImage before = screen.Image();
  screen.SetCell(0, 1, 'x', 0x07);
  screen.SetCell(26, 1, 'x', 0x07);
  screen.SetCell(1, 81, 'x', 0x07);
  EXPECT_EQ(screen.Image().cells, before.cells);
}

TEST(ScreenTest, LineFeedAtTheWindowBottomScrollsOnlyTheWindow) {
  Screen screen;
  LabelRows(screen);
  screen.SetWindow(1, 23);
  // The row scrolled in at the bottom takes this attribute, while the rows that moved keep 0x1E.
  screen.SetAttribute(0x4F);
  screen.Locate(23, 7);
  screen.LineFeed();

  EXPECT_EQ(screen.RowText(1), Padded("row 2"));
  EXPECT_EQ(screen.RowText(22), Padded("row 23"));
  EXPECT_EQ(screen.RowText(23), Padded(""));
  EXPECT_EQ(screen.AttributeAt(23, 1), 0x4F);
  EXPECT_EQ(screen.AttributeAt(22, 1), 0x1E);
  EXPECT_EQ(screen.RowText(24), Padded("row 24"));
  EXPECT_EQ(screen.RowText(25), Padded("row 25"));
  // The line feed leaves the column at 7, so it does not also return to column 1.
  EXPECT_EQ(screen.Row(), 23);
  EXPECT_EQ(screen.Column(), 7);
}

TEST(ScreenTest, LineFeedBelowTheWindowMovesDownWithoutScrollingAndStopsAtTheLastRow) {
  Screen screen;
  LabelRows(screen);
  screen.SetWindow(1, 23);
  // Row 24 is below the window of rows 1 to 23, so line feeds there move the cursor without
  // scrolling.
  screen.Locate(24, 1);
  screen.LineFeed();
  EXPECT_EQ(screen.Row(), 25);
  screen.LineFeed();
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.RowText(1), Padded("row 1"));
  EXPECT_EQ(screen.RowText(25), Padded("row 25"));
}

TEST(ScreenTest, PuttingACharacterInColumn80WrapsToTheNextRow) {
  Screen screen;
  // Foreground 14 on background 1 gives attribute 0x1E, which is checked on column 80.
  screen.SetColour(14, 1);
  screen.Locate(4, 79);
  screen.PutCharacter('a');
  screen.PutCharacter('b');
  EXPECT_EQ(screen.Row(), 5);
  EXPECT_EQ(screen.Column(), 1);
  // 0xFF is printed as a character, not treated as a control.
  screen.PutCharacter(0xFF);
  EXPECT_EQ(screen.CharAt(4, 79), 'a');
  EXPECT_EQ(screen.CharAt(4, 80), 'b');
  EXPECT_EQ(screen.CharAt(5, 1), 0xFF);
  EXPECT_EQ(screen.AttributeAt(4, 80), 0x1E);
  EXPECT_EQ(screen.Column(), 2);
}

TEST(ScreenTest, WrappingOnTheWindowBottomScrollsTheWindow) {
  Screen screen;
  LabelRows(screen);
  screen.SetWindow(1, 23);
  screen.Locate(23, 80);
  screen.PutCharacter('z');
  // 'z' lands in row 23, column 80, and the wrap then scrolls the window up one row, carrying it
  // to row 22.
  EXPECT_EQ(screen.CharAt(22, 80), 'z');
  EXPECT_EQ(screen.RowText(23), Padded(""));
  EXPECT_EQ(screen.Row(), 23);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(screen.RowText(24), Padded("row 24"));
}

TEST(ScreenTest, ClearWindowBlanksOnlyTheWindowInTheCurrentColour) {
  Screen screen;
  LabelRows(screen);
  screen.SetWindow(3, 23);
  screen.SetColour(15, 4);
  screen.Locate(10, 10);
  screen.ClearWindow();
  EXPECT_EQ(screen.RowText(2), Padded("row 2"));
  for (int row = 3; row <= 23; ++row) {
    ASSERT_EQ(screen.RowText(row), Padded("")) << row;
    // Colour 15 on 4 packs to 0x4F, and the cleared cells carry it out to column 80.
    ASSERT_EQ(screen.AttributeAt(row, 80), 0x4F) << row;
  }
  EXPECT_EQ(screen.RowText(24), Padded("row 24"));
  // Clearing puts the cursor at the window top, column 1.
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_EQ(screen.Column(), 1);
}

TEST(ScreenTest, ClearToEndOfLineBlanksFromTheCursorAndLeavesTheCursor) {
  Screen screen;
  LabelRows(screen);
  screen.SetAttribute(0x20);
  screen.Locate(12, 3);
  screen.ClearToEndOfLine();
  // Blanking starts at the cursor's column 3, so "ro" in columns 1 and 2 remains.
  EXPECT_EQ(screen.RowText(12), Padded("ro"));
  EXPECT_EQ(screen.AttributeAt(12, 2), 0x1E);
  EXPECT_EQ(screen.AttributeAt(12, 3), 0x20);
  EXPECT_EQ(screen.AttributeAt(12, 80), 0x20);
  EXPECT_EQ(screen.RowText(13), Padded("row 13"));
  EXPECT_EQ(screen.Row(), 12);
  EXPECT_EQ(screen.Column(), 3);
}

TEST(ScreenTest, LocateAndSetWindowClampToTheScreen) {
  struct Case {
    int row, column, wantRow, wantColumn;
  };
  // Rows clamp to 1 to 25 and columns to 1 to 80 independently, so (-5, 90) becomes (1, 80).
  for (const Case& c :
       std::vector<Case>{{0, 0, 1, 1}, {-5, 90, 1, 80}, {26, 81, 25, 80}, {13, 40, 13, 40}}) {
    Screen screen;
    screen.Locate(c.row, c.column);
    EXPECT_EQ(screen.Row(), c.wantRow) << c.row << "," << c.column;
    EXPECT_EQ(screen.Column(), c.wantColumn) << c.row << "," << c.column;
  }

  struct WindowCase {
    int top, bottom, wantTop, wantBottom;
  };
  // A bottom above the top is raised to the top, so 20 to 5 becomes the one-row window 20 to 20; 0
  // to 30 is clamped to the whole screen.
  for (const WindowCase& c :
       std::vector<WindowCase>{{1, 23, 1, 23}, {0, 30, 1, 25}, {24, 25, 24, 25}, {20, 5, 20, 20}}) {
    Screen screen;
    screen.Locate(9, 9);
    screen.SetWindow(c.top, c.bottom);
    EXPECT_EQ(screen.WindowTop(), c.wantTop) << c.top << "-" << c.bottom;
    EXPECT_EQ(screen.WindowBottom(), c.wantBottom) << c.top << "-" << c.bottom;
    // Setting a window moves the cursor to the window's top row, column 1.
    EXPECT_EQ(screen.Row(), c.wantTop);
    EXPECT_EQ(screen.Column(), 1);
  }
}

TEST(ScreenTest, ABellIsTakenOnce) {
  Screen screen;
  EXPECT_FALSE(screen.TakeBell());
  screen.Ring();
  // Two rings set one flag, not a count, so the second TakeBell finds nothing.
  screen.Ring();
  EXPECT_TRUE(screen.TakeBell());
  EXPECT_FALSE(screen.TakeBell());
}

TEST(ScreenTest, PrintDirectMovesWithTheBasicCursorBytesAndStaysOnTheScreen) {
  Screen screen;
  screen.SetAttribute(0x0A);
  screen.Locate(2, 2);
  // right, down, left, up around a square, then off the top left corner.
  PrintDirect(screen,
              "a\x1c"
              "b\x1f\x1d\x1d"
              "c\x1e\x1e\x1d\x1d\x1d\x1e");
  // Trace from 2,2: 'a' leaves the cursor at 2,3, 0x1C moves it to 2,4, 'b' to 2,5, 0x1F to 3,5,
  // two 0x1D to 3,3, 'c' to 3,4, two 0x1E to 1,4, three 0x1D to 1,1, and the last 0x1E stays on
  // row 1.
  EXPECT_EQ(screen.CharAt(2, 2), 'a');
  EXPECT_EQ(screen.CharAt(2, 4), 'b');
  EXPECT_EQ(screen.CharAt(3, 3), 'c');
  EXPECT_EQ(screen.AttributeAt(3, 3), 0x0A);
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Column(), 1);

  screen.Locate(25, 80);
  // Right and down at the bottom-right corner neither wrap nor scroll.
  PrintDirect(screen, "\x1c\x1f");
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.Column(), 80);
}

TEST(ScreenTest, PrintDirectActsOnLineEndsAndBellAndPrintsEverythingElse) {
  Screen screen;
  screen.Locate(5, 10);
  // The length of 10 keeps the trailing NUL in the string.
  PrintDirect(screen, std::string("ab\rc\n\x07\x1b[\x0c\0", 10));
  // 'a' and 'b' go to columns 10 and 11, and CR returns to column 1, where 'c' is written; LF then
  // moves to row 6 and keeps column 2.
  EXPECT_EQ(screen.RowText(5).substr(0, 12), "c        ab ");
  // The bell byte is not printed, but ESC, '[', form feed and NUL are, filling columns 2 to 5 and
  // leaving the cursor on column 6.
  EXPECT_EQ(screen.RowText(6).substr(0, 6), std::string(" \x1b[\x0c\0 ", 6));
  EXPECT_TRUE(screen.TakeBell());
  EXPECT_EQ(screen.Row(), 6);
  EXPECT_EQ(screen.Column(), 6);
}

}  // namespace
}  // namespace talvo::testing
