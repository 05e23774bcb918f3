#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "door/run_door.h"
#include "support/door_support.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

// A caller whose terminal does not answer the ANSI probe, so each clear reaches the line as a
// form feed, on a stdio door started as "door.cfg /FD" with an attempt limit of 1.
struct CallOpening : ::testing::Test, CallFixture {
  CallOpening() {
    std::ofstream("door.cfg", std::ios::binary)
        << "DOOR.SYS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n1\r\n";
    std::ofstream("DOOR.SYS", std::ios::binary) << JoinedLines(DoorSysSampleLines(), "\r\n");
  }
  int RunCall() {
    return EndingCode([&] { RunDoor(call, {"door.cfg", "/FD"}, FixedDigit(4)); });
  }
  static size_t FormFeeds(const std::string& bytes) {
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\f'));
  }

  ScratchDirectory directory;
};

TEST_F(CallOpening, CallerOverTheLimitIsClearedOnceBeforeTheCheckAndOnceForTheNotice) {
  // The sample caller has played once already.
  std::ofstream("talvo.usr", std::ios::binary)
      << "Maria Lindqvist" + std::string(10, ' ') + std::string("\x01\x00", 2);
  line.Type("\rq\r");
  EXPECT_EQ(RunCall(), 0);
  const size_t notice = line.sent.find("You have used up all the attempts");
  ASSERT_NE(notice, std::string::npos) << line.sent;
  EXPECT_EQ(FormFeeds(line.sent.substr(0, notice)), 2u) << line.sent;
}

TEST_F(CallOpening, CallerIsClearedEvenWhenTheAttemptFileCannotBeOpened) {
  std::filesystem::create_directory("talvo.usr");
  EXPECT_EQ(RunCall(), 2);
  EXPECT_EQ(FormFeeds(line.sent), 1u) << line.sent;
}

}  // namespace
}  // namespace talvo::testing
