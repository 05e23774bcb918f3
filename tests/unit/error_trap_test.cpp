/*
 * Exercises ErrorTrap, which ends the call by throwing CallEnded. Each trap appends one CRLF line
 * to LINTEL.ERR in the current directory, releases the line, and shows a banner and the error text
 * on the local screen. The file also covers ErrorText's wording table and the Delay helpers. The
 * fixture moves into a fresh mkdtemp directory for every test so the log lands there, then returns
 * afterwards. Times in the log come from the fixture's clock, which the trap's wait moves on by
 * two seconds unless a local key cuts the wait short.
 */
#include "term/error_trap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/call_end.h"
#include "support/call_fixture.h"
#include "term/status_line.h"

namespace talvo::testing {
namespace {

// Runs each test in a fresh temporary directory, since the log goes to the current one.
class ErrorTrapTest : public ::testing::Test, public CallFixture {
 protected:
  // The old directory is saved before the chdir so TearDown can return to it; otherwise every
  // later test would run inside a removed directory.
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    char pattern[] = "/tmp/talvo-errtrap-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // The screen is switched on so the trap's local banner is drawn and can be checked.
    call.caller.ScreenOn = true;
    call.caller.NodeNumber = 4;
  }
  void TearDown() override {
    // The chdir back comes first, because remove_all on the current directory would leave the
    // process standing in a deleted directory.
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    std::filesystem::remove_all(dir_);
  }

  std::string Log() const {
    // Binary mode keeps the CRLF line ends exactly as written, so the comparisons can include
    // them.
    std::ifstream in(dir_ + "/LINTEL.ERR", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs the trap and returns the exit code it ends with.
  int Trap(int number, int lineNumber) {
    try {
      ErrorTrap(call.term, number, lineNumber);
    } catch (const CallEnded& end) {
      return end.exitCode;
    }
    // Reached only if ErrorTrap returns normally instead of ending the call.
    ADD_FAILURE() << "the trap returned";
    return -1;
  }

  std::string previous_;
  std::string dir_;
};

TEST(ErrorTrapText, KnownNumbersHaveTheirWordingOthersAreUndefined) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "NEXT without FOR"},        {5, "Illegal Function Call"}, {30, "WEND without WHILE"},
      {50, "FIELD overflow"},         {53, "File not found"},       {62, "Input Past End"},
      {75, "Path/File access error"}, {76, "Path not found"},       {8, "Undefined error"},
      {0, "Undefined error"},         {77, "Undefined error"},      {-53, "Undefined error"},
  };
  // Any number outside the table, including 0, 8, 77 and negatives, gets "Undefined error".
  for (const auto& [number, text] : cases) EXPECT_EQ(ErrorText(number), text) << number;
}

TEST_F(ErrorTrapTest, EndsWithExitCodeTwoLogsOneLineAndReleasesTheLine) {
  EXPECT_EQ(Trap(53, 0), 2);
  EXPECT_EQ(Log(), "Lintel: ERROR #  53  in Line 0  ON 06-15-2026 AT 12:00:02\r\n");
  // The line is closed without any change of DTR being recorded.
  EXPECT_TRUE(line.closed);
  EXPECT_TRUE(line.dtrChanges.empty());
}

TEST_F(ErrorTrapTest, NumbersKeepTheirSignPlace) {
  struct Case {
    int number;
    int lineNumber;
    std::string numbers;
  };
  const std::vector<Case> cases = {{5, 120, "#  5  in Line 120  ON"},
                                   {8, -1, "#  8  in Line-1  ON"},
                                   {-3, 32767, "# -3  in Line 32767  ON"}};
  for (const Case& c : cases) {
    // The log is removed between cases so Log() holds only the current case's line in the failure
    // message.
    std::filesystem::remove(dir_ + "/LINTEL.ERR");
    Trap(c.number, c.lineNumber);
    EXPECT_NE(Log().find("Lintel: ERROR " + c.numbers + " 06-15-2026"), std::string::npos) << Log();
  }
}

TEST_F(ErrorTrapTest, SuccessiveTrapsAppendAndKeepEarlierLines) {
  // The earlier content stays, and the second trap's time is two seconds after the first's because
  // each wait advances the clock.
  std::ofstream(dir_ + "/LINTEL.ERR", std::ios::binary) << "earlier\r\n";
  Trap(61, 7);
  Trap(70, 8);
  EXPECT_EQ(Log(),
            "earlier\r\n"
            "Lintel: ERROR #  61  in Line 7  ON 06-15-2026 AT 12:00:02\r\n"
            "Lintel: ERROR #  70  in Line 8  ON 06-15-2026 AT 12:00:04\r\n");
}

TEST_F(ErrorTrapTest, NewLogIsCreatedReadableByAll) {
  // A fixed umask makes the expected 0644 independent of the runner's setting, and it is restored
  // at once so later tests are not affected.
  const mode_t previousMask = umask(022);
  Trap(5, 1);
  umask(previousMask);
  struct stat info {};
  ASSERT_EQ(stat((dir_ + "/LINTEL.ERR").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(ErrorTrapTest, ShowsTheBannerAndTextLocallyAboveTheStatusLine) {
  DrawStatusLine(call.term);
  const std::string row24 = call.term.screen.RowText(24);
  const std::string row25 = call.term.screen.RowText(25);
  // A mark above the banner area shows that the trap clears the window: row 2 is empty afterwards.
  call.term.screen.SetCell(2, 2, 'x', 0x07);
  Trap(5, 1);

  const Screen& screen = call.term.screen;
  // Nothing is sent to the caller; the banner is local only.
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(LocalRow(2), "");
  EXPECT_EQ(LocalRow(20), std::string(19, ' ') + "Illegal Function Call  Aborting.......");
  EXPECT_EQ(screen.AttributeAt(20, 20), 0x8C);
  EXPECT_EQ(screen.AttributeAt(20, 41), 0x0F);
  EXPECT_EQ(screen.Row(), 21);
  // Rows 24 and 25, saved before the trap, must come through unchanged.
  EXPECT_EQ(screen.RowText(24), row24);
  EXPECT_EQ(screen.RowText(25), row25);

  // Every '#' fill cell must lie in the box of rows 8-15 and columns 20-67, with attribute 207.
  int fills = 0;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (screen.CharAt(row, column) != '#')
        continue;
      ++fills;
      EXPECT_TRUE(row >= 8 && row <= 15 && column >= 20 && column <= 67) << row << "," << column;
      EXPECT_EQ(screen.AttributeAt(row, column), 207);
    }
  }
  EXPECT_GT(fills, 0);
  EXPECT_EQ(console.bells, 1);
  EXPECT_GE(console.presents, 1);
}

TEST_F(ErrorTrapTest, UndefinedNumberShowsUndefinedError) {
  Trap(8, 0);
  EXPECT_EQ(LocalRow(20), std::string(19, ' ') + "Undefined error  Aborting.......");
}

TEST_F(ErrorTrapTest, KeyOnTheLocalKeyboardEndsTheWaitAtOnce) {
  console.Type("x");
  Trap(53, 0);
  // With a key already waiting the clock does not move, so the time reads 12:00:00 rather than
  // 12:00:02.
  EXPECT_EQ(Log(), "Lintel: ERROR #  53  in Line 0  ON 06-15-2026 AT 12:00:00\r\n");
}

TEST_F(ErrorTrapTest, EndsEvenWhenTheLogCannotBeWritten) {
  // A directory under the log's name makes the write fail, yet the trap still ends with exit code
  // 2.
  std::filesystem::create_directory(dir_ + "/LINTEL.ERR");
  EXPECT_EQ(Trap(53, 0), 2);
}

class ErrorTrapWaitTest : public ::testing::Test, public CallFixture {};

TEST_F(ErrorTrapWaitTest, DelayWaitsWholeSecondsWithTheScreenShown) {
  call.term.screen.Ring();
  Delay(call.term, 3);
  EXPECT_EQ(clock.Now().second, 3);
  EXPECT_EQ(console.presents, 1);
  EXPECT_EQ(console.bells, 1);
  // A zero delay leaves the clock alone and does not ring the bell again.
  Delay(call.term, 0);
  EXPECT_EQ(clock.Now().second, 3);
  EXPECT_EQ(console.bells, 1);
}

TEST_F(ErrorTrapWaitTest, DelayOrKeyRunsItsTimeWithoutAKey) {
  DelayOrKey(call.term, 2);
  EXPECT_EQ(SecondOfDay(clock.Now()), 12 * 3600 + 2);
  EXPECT_TRUE(console.keys.empty());
}

}  // namespace
}  // namespace talvo::testing
