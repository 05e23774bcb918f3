/*
 * Tests NewLines, ClearScreen and ClearToEol. These keep Terminal's CursorRow and CursorColumn in
 * step while sending line ends or ANSI sequences to the remote caller, and draw on the local
 * screen when ScreenOn is set without disturbing status rows 24 and 25. The fixture sets up a
 * remote ANSI colour caller on node 3 with the local screen off, so by default only line.sent
 * changes. Tests switch on LocalMode or ScreenOn to check the local side.
 */
#include "term/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/call_fixture.h"
#include "term/show_text.h"
#include "term/status_line.h"

namespace talvo::testing {
namespace {

const std::string E = "\x1b";
// R is the attribute reset sequence that follows every cursor move sent to the caller.
const std::string R = E + "[0m";

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class LineEndsTest : public ::testing::Test, public CallFixture {
 protected:
  LineEndsTest() {
    call.caller.AnsiOn = true;
    call.caller.ColorOn = true;
    call.caller.ScreenOn = false;
    call.caller.LocalMode = false;
    call.caller.NodeNumber = 3;
  }
  Terminal& term() { return call.term; }
};

TEST_F(LineEndsTest, PastRow23TheCallerGetsAnExtraLineEndUnlessTheAnswerWasALoneCr) {
  struct Case {
    std::string inputLine;
    int lineEnds;
  };
  // From row 22, three line ends would pass row 23, so the caller gets five instead of three. The
  // exception is an answer that was exactly one CR. In every case the cursor stops at row 23,
  // column 1.
  for (const Case& c : std::vector<Case>{{"", 5}, {"yes", 5}, {"\r\r", 5}, {"\r", 3}}) {
    line.sent.clear();
    term().InputLine = c.inputLine;
    term().CursorRow = 22;
    term().CursorColumn = 9;
    NewLines(term(), 3);
    EXPECT_EQ(line.sent, Times("\r\n", c.lineEnds)) << "InputLine size " << c.inputLine.size();
    EXPECT_EQ(term().CursorRow, 23);
    EXPECT_EQ(term().CursorColumn, 1);
  }
}

TEST_F(LineEndsTest, CountBelowOneDoesNothing) {
  term().CursorRow = 4;
  term().CursorColumn = 9;
  NewLines(term(), 0);
  NewLines(term(), -2);
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(term().CursorRow, 4);
  EXPECT_EQ(term().CursorColumn, 9);
}

TEST_F(LineEndsTest, LocalModeSendsNoLineEnds) {
  call.caller.LocalMode = true;
  term().CursorRow = 23;
  NewLines(term(), 2);
  // A local call sends nothing, and the cursor does not move even at row 23.
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(term().CursorRow, 23);
}

TEST_F(LineEndsTest, LocalLineEndsScrollRowsAboveTheStatusLineOnly) {
  call.caller.ScreenOn = true;
  DrawStatusLine(term());
  const std::string row24 = term().screen.RowText(24);
  const std::string row25 = term().screen.RowText(25);
  ShowText(term(), "top", TextStyle(7).At(1, 1));
  ShowText(term(), "bottom", TextStyle(7).At(23, 1));
  NewLines(term(), 1);
  // One line end at row 23 scrolls rows 1-23 up a row: "bottom" moves to row 22 and "top" leaves
  // the screen.
  EXPECT_EQ(LocalRow(22), "bottom");
  EXPECT_EQ(LocalRow(23), "");
  EXPECT_EQ(LocalRow(1), "");
  EXPECT_EQ(term().screen.RowText(24), row24);
  EXPECT_EQ(term().screen.RowText(25), row25);
}

TEST_F(LineEndsTest, ClearScreenReducesTheColourToABackground) {
  struct Case {
    int colour;
    int reduced;
    std::string background;
  };
  // The colour is passed by reference and reduced to its remainder by 8: 12 becomes 4 and 31
  // becomes 7. -2 keeps its sign and is sent as the 40m background.
  const std::vector<Case> cases = {{12, 4, "41m"}, {40, 0, "40m"},  {3, 3, "46m"},
                                   {20, 4, "41m"}, {31, 7, "47m"},  {32, 0, "40m"},
                                   {8, 0, "40m"},  {-2, -2, "40m"}, {23, 7, "47m"}};
  for (const Case& c : cases) {
    line.sent.clear();
    term().CursorRow = 9;
    term().CursorColumn = 9;
    int colour = c.colour;
    ClearScreen(term(), colour);
    EXPECT_EQ(colour, c.reduced) << c.colour;
    EXPECT_EQ(line.sent, E + "[1;37;" + c.background + E + "[2J") << c.colour;
    EXPECT_EQ(term().CursorRow, 1);
    EXPECT_EQ(term().CursorColumn, 1);
  }
}

TEST_F(LineEndsTest, ClearScreenSendsFormFeedWithoutAnsiAndWhiteWithoutColour) {
  int red = 4;
  call.caller.AnsiOn = false;
  ClearScreen(term(), red);
  // Without ANSI a form feed alone is sent, and the colour is not used.
  EXPECT_EQ(line.sent, "\f");

  line.sent.clear();
  call.caller.AnsiOn = true;
  call.caller.ColorOn = false;
  ClearScreen(term(), red);
  // Without colour the screen is cleared white on black whatever colour was asked for.
  EXPECT_EQ(line.sent, E + "[1;37;40m" + E + "[2J");
}

TEST_F(LineEndsTest, ClearScreenLocallyClearsInTheColourAndRedrawsTheStatusLine) {
  call.caller.LocalMode = true;
  call.caller.ScreenOn = true;
  ShowText(term(), "old text", TextStyle(7).At(10, 10));
  int colour = 12;
  ClearScreen(term(), colour);
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(LocalRow(10), "");
  // The window is cleared in the reduced colour 4, and the status line is redrawn; its '3' matches
  // the fixture's node number.
  EXPECT_EQ(term().screen.AttributeAt(10, 10), 0x4F);
  EXPECT_EQ(term().screen.CharAt(24, 1), '3');
  EXPECT_EQ(term().screen.AttributeAt(24, 1), 0x4E);
  EXPECT_EQ(term().screen.Row(), 1);
  EXPECT_EQ(term().screen.Column(), 1);
}

TEST_F(LineEndsTest, ClearScreenWithoutAnsiClearsTheLocalWindowDirectly) {
  call.caller.AnsiOn = false;
  call.caller.ScreenOn = true;
  DrawStatusLine(term());
  ShowText(term(), "old text", TextStyle(7).At(23, 1));
  ClearScreen(term());
  EXPECT_EQ(LocalRow(23), "");
  EXPECT_EQ(term().screen.CharAt(24, 1), '3');
}

TEST_F(LineEndsTest, ClearScreenWithTheScreenOffLeavesTheLocalScreenAlone) {
  term().screen.SetCell(5, 5, 'k', 0x07);
  ClearScreen(term());
  EXPECT_EQ(term().screen.CharAt(5, 5), 'k');
  // With the screen off, the old cell stays and no status line is drawn.
  EXPECT_EQ(term().screen.CharAt(24, 1), ' ');
}

TEST_F(LineEndsTest, ClearToEolOutOfRangeDoesNothing) {
  call.caller.ScreenOn = true;
  term().screen.SetCell(24, 5, 'k', 0x07);
  term().CursorRow = 7;
  term().CursorColumn = 3;
  for (const auto& [row, column] :
       std::vector<std::pair<int, int>>{{24, 1}, {0, 1}, {5, 0}, {5, 81}}) {
    ClearToEol(term(), row, column, 1);
  }
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(term().CursorRow, 7);
  EXPECT_EQ(term().CursorColumn, 3);
  EXPECT_EQ(term().screen.CharAt(24, 5), 'k');
}

TEST_F(LineEndsTest, ClearToEolMovesTheCallerThereAndErases) {
  term().CursorRow = 7;
  term().CursorColumn = 3;
  ClearToEol(term(), 5, 10, 1);
  const std::string move = E + "[5;10f" + E + "[0;30;40m" + R;
  // The move to row 5, column 10 is sent before the erase and again after it, so the caller's
  // cursor ends at the requested place.
  EXPECT_EQ(line.sent, move + E + "[1;37;44m" + E + "[0K" + move);
  EXPECT_EQ(term().CursorRow, 5);
  EXPECT_EQ(term().CursorColumn, 10);
}

TEST_F(LineEndsTest, ClearToEolLocallyErasesTheRestOfTheRowOnly) {
  call.caller.LocalMode = true;
  call.caller.ScreenOn = true;
  ShowText(term(), std::string(80, 'b'), TextStyle(7).At(22, 1));
  ShowText(term(), std::string(60, 'a'), TextStyle(7).At(23, 1));
  term().CursorRow = 7;
  term().CursorColumn = 3;
  ClearToEol(term(), 23, 41, 1);
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(LocalRow(23), std::string(40, 'a'));
  EXPECT_EQ(LocalRow(22), std::string(80, 'b'));
  // Only row 23 is erased, from column 41 on, in attribute 0x1F. The local cursor and Terminal's
  // cursor both stay at row 7, column 3.
  EXPECT_EQ(term().screen.AttributeAt(23, 41), 0x1F);
  EXPECT_EQ(term().CursorRow, 7);
  EXPECT_EQ(term().CursorColumn, 3);
  EXPECT_EQ(term().screen.Row(), 7);
  EXPECT_EQ(term().screen.Column(), 3);
}

}  // namespace
}  // namespace talvo::testing
