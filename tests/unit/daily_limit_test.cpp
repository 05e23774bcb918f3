/*
 * Tests the daily attempt count. AttemptLimit reads the limit text and AttemptKey forms the
 * caller's key, while CountAttempt finds or appends that key's record and says whether the call
 * may play. Each record is the 25-byte, blank-padded name followed by a 16-bit little-endian
 * count. Forked processes, held until all exist, check that counts from many nodes at once are
 * neither lost nor split into duplicate records.
 */
#include "door/daily_limit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/call_end.h"
#include "support/door_support.h"

namespace talvo::testing {
namespace {

// One talvo.usr record as the door must write it.
std::string Record(const std::string& name, int count) {
  // Worked example: a count of 300 gives the bytes 0x2C, then 0x01.
  std::string record = name + std::string(25 - name.size(), ' ');
  record += static_cast<char>(count & 0xFF);
  record += static_cast<char>((count >> 8) & 0xFF);
  return record;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Empty or non-numeric text gives 0, leading blanks are skipped, text after the number is ignored,
// fractions round to the nearest whole and a minus sign is kept.
TEST(DailyLimit, LimitIsTheLeadingNumberRounded) {
  const struct {
    const char* text;
    int limit;
  } cases[] = {{"", 0}, {"three", 0}, {"3", 3}, {"  2.5 tries", 3}, {"2.4", 2}, {"-1", -1}};
  for (const auto& c : cases) EXPECT_EQ(AttemptLimit(c.text), c.limit) << '"' << c.text << '"';
}

// 40000 is above 32767, the largest signed 16-bit value, so it must raise run-time error 6.
TEST(DailyLimit, LimitBeyondSixteenBitsIsAnOverflow) {
  try {
    AttemptLimit("40000");
    ADD_FAILURE() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 6);
  }
}

TEST(DailyLimit, KeyIsTheTrimmedNameCutTo25) {
  EXPECT_EQ(AttemptKey("  Ann Lee  "), "Ann Lee");
  EXPECT_EQ(AttemptKey("Abcdefghij Klmnopqrstuvwxyz Long"), "Abcdefghij Klmnopqrstuvwx");
  // The 25th character is a blank: it goes with the cut.
  EXPECT_EQ(AttemptKey("Abcdefghijklmnopqrstuvwx yz"), "Abcdefghijklmnopqrstuvwx");
}

// A known caller plays while the stored count is below the limit, and a refused call leaves the
// count at 3.
TEST(DailyLimit, CallerPlaysUpToTheLimitThenIsRefusedAndNotCountedFurther) {
  ScratchDirectory directory;
  for (int call = 1; call <= 3; ++call) {
    EXPECT_TRUE(CountAttempt("talvo.usr", "Ann Lee", 3)) << call;
    EXPECT_EQ(directory.Read("talvo.usr"), Record("Ann Lee", call)) << call;
  }
  EXPECT_FALSE(CountAttempt("talvo.usr", "Ann Lee", 3));
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Ann Lee", 3));
}

// A caller with no record plays even at limit 0, and the new record starts at 1.
TEST(DailyLimit, LimitZeroLetsOnlyTheFirstCallPlay) {
  ScratchDirectory directory;
  EXPECT_TRUE(CountAttempt("talvo.usr", "Ann", 0));
  EXPECT_FALSE(CountAttempt("talvo.usr", "Ann", 0));
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Ann", 1));
}

// Matching is case-sensitive, so ANN gets its own record appended, and Bo goes from 300 to 301
// without disturbing ann.
TEST(DailyLimit, NamesDifferingInCaseAreTwoCallersAndOthersStayUntouched) {
  ScratchDirectory directory;
  WriteBytes("talvo.usr", Record("ann", 5) + Record("Bo", 300));
  EXPECT_TRUE(CountAttempt("talvo.usr", "Bo", 400));
  EXPECT_TRUE(CountAttempt("talvo.usr", "ANN", 1));
  EXPECT_EQ(directory.Read("talvo.usr"), Record("ann", 5) + Record("Bo", 301) + Record("ANN", 1));
}

// The matched record is written back under the trimmed name.
TEST(DailyLimit, StoredNamesMatchWithoutTheirBlanks) {
  ScratchDirectory directory;
  WriteBytes("talvo.usr", Record("  Ann", 1));
  EXPECT_TRUE(CountAttempt("talvo.usr", "Ann", 5));
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Ann", 2));
}

// A tail shorter than one 27-byte record is not read as a record, and the new record is written
// over it.
TEST(DailyLimit, NewRecordOverwritesAPartialTail) {
  ScratchDirectory directory;
  WriteBytes("talvo.usr", Record("Bo", 2) + "Ann Lee  \x07");
  EXPECT_TRUE(CountAttempt("talvo.usr", "Ann Lee", 3));
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Bo", 2) + Record("Ann Lee", 1));
}

TEST(DailyLimit, FileIsCreatedForItsOwnerOnly) {
  ScratchDirectory directory;
  CountAttempt("talvo.usr", "Ann", 1);
  struct stat info {};
  ASSERT_EQ(stat("talvo.usr", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DailyLimit, FileThatCannotBeOpenedIsARunTimeError) {
  ScratchDirectory directory;
  try {
    CountAttempt("missing/talvo.usr", "Ann", 1);
    ADD_FAILURE() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 53);
  }
}

// Nodes started together (held at a pipe until all exist) that each count the caller some
// times; returns how many nodes failed.
int CountFromNodes(int nodes, int callsEach) {
  // Each child reads the gate until end of file, which comes only when every write end is closed,
  // so all start together once the parent closes its ends.
  int gate[2];
  if (pipe(gate) != 0)
    return nodes;
  std::vector<pid_t> children;
  for (int node = 0; node < nodes; ++node) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child closes its own copy of the write end, or it would never see end of file.
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) > 0) {
      }
      bool counted = true;
      for (int call = 0; call < callsEach; ++call)
        counted = CountAttempt("talvo.usr", "Maria Lindqvist", 30000) && counted;
      // _exit skips exit handlers and stdio buffers inherited from the test process.
      _exit(counted ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  int failed = 0;
  for (pid_t pid : children) {
    int status = 0;
    // A child that did not exit normally with status 0 counts as failed.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ++failed;
  }
  return failed;
}

TEST(DailyLimit, EightNodesStartingAtOnceLeaveOneRecordWithCountEight) {
  ScratchDirectory directory;
  ASSERT_EQ(CountFromNodes(8, 1), 0);
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Maria Lindqvist", 8));
}

// 8 nodes by 50 calls is 400, well under the limit of 30000, so every call must be counted.
TEST(DailyLimit, EightNodesCountingManyCallsLoseNone) {
  ScratchDirectory directory;
  ASSERT_EQ(CountFromNodes(8, 50), 0);
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Maria Lindqvist", 400));
}

struct DailyLimitCall : ::testing::Test, PlainRemoteCall {
  DailyLimitCall() { call.caller.UserName = "Maria Lindqvist"; }
  ScratchDirectory directory;
};

TEST_F(DailyLimitCall, CallerUnderTheLimitIsCountedAndPlaysOn) {
  Door door(call, FixedDigit(4));
  door.state.AttemptLimitText = "2";
  WriteBytes("talvo.usr", Record("Maria Lindqvist", 1));
  CheckDailyLimit(door);
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Maria Lindqvist", 2));
  EXPECT_EQ(line.sent, "");
}

// A count of 2 at limit 2 refuses the call: the notice is sent and then the menu, the count stays
// 2 and no order file appears.
TEST_F(DailyLimitCall, CallerAtTheLimitIsToldAtRow10AndGoesToTheMenu) {
  Door door(call, FixedDigit(4));
  door.state.AttemptLimitText = "2";
  WriteBytes("talvo.usr", Record("Maria Lindqvist", 2));
  call.caller.AnsiOn = true;
  line.Type("\rq\r");
  EXPECT_EQ(EndingCode([&] { CheckDailyLimit(door); }), 0);
  // Placed at row 10, centred: 58 characters start in column 11.
  const std::string notice =
      "\x1b[10;11fYou have used up all the attempts your Sysop allows today!";
  const size_t at = line.sent.find(notice);
  ASSERT_NE(at, std::string::npos) << line.sent;
  const size_t menu = line.sent.find("Please make your selection?");
  EXPECT_NE(menu, std::string::npos) << line.sent;
  EXPECT_LT(at, menu);
  EXPECT_EQ(directory.Read("talvo.usr"), Record("Maria Lindqvist", 2));
  EXPECT_FALSE(directory.Has("ORDER.DAT"));
}

}  // namespace
}  // namespace talvo::testing
