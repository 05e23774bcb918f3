#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame/detect_ansi.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "frame/get_input.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

// The 18 lines of a TRIBBS.SYS for a caller with 45 minutes left whose BBS saw no ANSI.
std::vector<std::string> TribbsLines() {
  return {"88",
          "Maria Lindqvist",
          "SECRET",
          "60",
          "N",
          "N",
          "45",
          "018-555-0142",
          "Uppsala, Sweden",
          "04/12/81",
          "2",
          "1",
          "57600",
          "115200",
          "Y",
          "Y",
          "The Orrery BBS",
          "Harald Dahl"};
}

// A stdio door started by a BBS as "door.cfg /FD" in the current directory.
struct TribbsCall : ::testing::Test, CallFixture {
  void Start(const std::vector<std::string>& lines) {
    std::ofstream("door.cfg", std::ios::binary)
        << "TRIBBS.SYS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    std::ofstream("TRIBBS.SYS", std::ios::binary) << JoinedLines(lines, "\r\n");
    DoorStart(call, {"door.cfg", "/FD"});
    DetectAnsi(call);
  }

  ScratchDirectory directory;
};

// The terminal answers the ANSI probe and nobody types: the keyboard timeout ends the call
// after 5 minutes, and the file goes back with 40 minutes left and ANSI on.
TEST_F(TribbsCall, ACallerWithAnsiWhoTimesOutGetsTheFileBackWithAnsiAndTheMinutesLeft) {
  line.TypeAt(After(1), "\x1b[12;1R");
  Start(TribbsLines());
  EXPECT_TRUE(call.caller.AnsiOn);
  EXPECT_EQ(call.caller.SysopName, "Harald Dahl");
  EXPECT_EQ(EndingCode([&] { ReadAnswer(call); }), 0);
  EXPECT_NE(line.sent.find("Keyboard timeout"), std::string::npos);
  EXPECT_TRUE(line.closed);

  std::vector<std::string> back = TribbsLines();
  back[5] = "Y";
  back[6] = "40";
  EXPECT_EQ(directory.Read("TRIBBS.SYS"), JoinedLines(back, "\r\n"));
}

// On the stdio line a speed of 0 still has a caller there; both speeds go back as 0.
TEST_F(TribbsCall, ALocalSpeedAndLockedRateAreWrittenBackAsZero) {
  std::vector<std::string> lines = TribbsLines();
  lines[12] = "0";
  lines[13] = "0";
  Start(lines);
  EXPECT_EQ(call.caller.BaudRate, "LOCAL");
  EXPECT_EQ(call.caller.LockedRate, "LOCAL");
  EXPECT_FALSE(call.caller.AnsiOn);
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); }), 0);
  EXPECT_EQ(directory.Read("TRIBBS.SYS"), JoinedLines(lines, "\r\n"));
}

}  // namespace
}  // namespace talvo::testing
