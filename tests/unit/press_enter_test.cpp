/*
 * Checks the pause prompt PressEnter shows. With ANSI it is drawn on row 23 and cleared
 * afterwards, with the cursor put back; on a plain remote line it follows one or more line ends.
 * Each test starts a local call and types the Enter before calling, so PressEnter returns at once.
 */
#include "frame/press_enter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

class PressEnterTest : public ::testing::Test, public CallFixture {
 protected:
  PressEnterTest() { StartLocalCall(); }
};

TEST_F(PressEnterTest, OnAnAnsiTerminalThePromptStandsOnRow23AndIsGoneAfterwards) {
  call.term.CursorRow = 10;
  call.term.CursorColumn = 5;
  // The text typed before Enter must not be echoed.
  console.TypeAt(After(1), "abc\r");
  PressEnter(call);
  EXPECT_EQ(call.term.CursorRow, 10);
  EXPECT_EQ(call.term.CursorColumn, 5);
  EXPECT_EQ(LocalRow(23), "");
  // " Press <ENTER> to Continue " (27) centred starts in column 26.
  EXPECT_TRUE(console.EverShowed(std::string(25, ' ') + " Press <ENTER> to Continue "));
  EXPECT_FALSE(console.EverShowed("abc"));
  // PressEnter must not leave NoLineEnd set.
  EXPECT_FALSE(call.frame.NoLineEnd);
}

TEST_F(PressEnterTest, OnAPlainTerminalThePromptFollowsOnANewLine) {
  struct Case {
    int row;
    std::string lineEnds;
  };
  call.caller.LocalMode = false;
  call.caller.BaudRate = "2400";
  call.caller.AnsiOn = false;
  // From row 23 the prompt needs two line ends rather than one.
  for (const Case& c : {Case{10, "\r\n"}, Case{23, "\r\n\r\n"}}) {
    call.term.CursorRow = c.row;
    // Input and sent bytes are cleared so each case sees only its own output.
    call.term.InputLine.clear();
    line.sent.clear();
    line.Type("typed\r");
    PressEnter(call);
    EXPECT_EQ(line.sent, c.lineEnds + std::string(27, ' ') + " Press <ENTER> to Continue ")
        << c.row;
  }
}

}  // namespace
}  // namespace talvo::testing
