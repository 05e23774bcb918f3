/*
 * Checks how the sysop's F9 key turns the local copy of the call's screen off and back on. The
 * fixture starts a local call, marks the caller as not in local mode at 2400 baud and shows a line
 * of text, so each test begins with something on the local screen. The tests then compare the
 * local rows, read through LocalRow, with the bytes sent to the caller, which are recorded in
 * line.sent.
 */
#include "frame/local_display.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/sysop_keys.h"
#include "support/call_fixture.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo::testing {
namespace {

class LocalDisplayTest : public ::testing::Test, public CallFixture {
 protected:
  LocalDisplayTest() {
    StartLocalCall();
    call.caller.LocalMode = false;
    call.caller.BaudRate = "2400";
    ShowText(call.term, "Shown before F9", TextStyle(14).At(5, 1));
  }

  // Rows first to last are inclusive, and any row with text makes the result false.
  bool LocalRowsBlank(int first, int last) const {
    for (int row = first; row <= last; ++row) {
      if (!LocalRow(row).empty())
        return false;
    }
    return true;
  }
};

TEST_F(LocalDisplayTest, OffClearsTheWholeLocalScreenAndShowsNothingMore) {
  RunSysopKey(call, kKeyF9);
  EXPECT_FALSE(call.caller.ScreenOn);
  EXPECT_TRUE(LocalRowsBlank(1, 25));
  EXPECT_FALSE(call.term.screen.Image().cursorVisible);

  line.sent.clear();
  ShowText(call.term, "Only for the caller", TextStyle(15).At(8, 1));
  int black = 0;
  ClearScreen(call.term, black);
  EXPECT_TRUE(LocalRowsBlank(1, 25));
  EXPECT_NE(line.sent.find("Only for the caller"), std::string::npos);
}

TEST_F(LocalDisplayTest, OnAgainShowsOnlyTheStatusRowsAndLaterOutput) {
  RunSysopKey(call, kKeyF9);
  // Cleared so the check below proves that the second press sent nothing to the caller.
  line.sent.clear();
  RunSysopKey(call, kKeyF9);
  EXPECT_TRUE(call.caller.ScreenOn);
  EXPECT_TRUE(line.sent.empty()) << "the caller's screen is not touched";
  EXPECT_TRUE(LocalRowsBlank(1, 23));
  EXPECT_NE(LocalRow(25).find("HOME=Help"), std::string::npos);
  EXPECT_EQ(call.term.screen.AttributeAt(25, 80), 0x70);

  ShowText(call.term, "Written afterwards", TextStyle(15).At(10, 1));
  EXPECT_EQ(LocalRow(10), "Written afterwards");
  EXPECT_TRUE(LocalRowsBlank(1, 9));
  // Later output scrolls inside rows 1-23 only.
  EXPECT_EQ(call.term.screen.WindowBottom(), 23);
}

}  // namespace
}  // namespace talvo::testing
