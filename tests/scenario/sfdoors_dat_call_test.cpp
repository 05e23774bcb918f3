#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dropfile/text_file.h"
#include "frame/detect_ansi.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "frame/get_input.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

// The 32 lines of an SFDOORS.DAT for a caller with 45 minutes left who logged on at 11:58.
std::vector<std::string> SfdoorsLines() {
  return {"88",
          "Maria Lindqvist",
          "SECRET",
          "Maria",
          "57600",
          "1",
          "45",
          "0",
          "C:\\SF\\",
          "true",
          "60",
          "14",
          "203",
          "90",
          "43080",
          "0",
          "FALSE",
          "FALSE",
          "",
          "",
          "True",
          "",
          "",
          "2",
          "0",
          "1",
          "8192",
          "512",
          "3100",
          "48211",
          "018-555-0142",
          "Uppsala, Sweden"};
}

// A stdio door started by a BBS as "door.cfg /FD" in the current directory.
struct SfdoorsCall : ::testing::Test, CallFixture {
  void Start(const std::vector<std::string>& lines) {
    std::ofstream("door.cfg", std::ios::binary)
        << "SFDOORS.DAT\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    std::ofstream("SFDOORS.DAT", std::ios::binary) << JoinedLines(lines, "\r\n");
    DoorStart(call, {"door.cfg", "/FD"});
    DetectAnsi(call);
  }

  ScratchDirectory directory;
};

// Nobody types: the keyboard timeout ends the call after 5 minutes in the door, and the
// file goes back with 40 minutes left and the error-correction word in capitals.
TEST_F(SfdoorsCall, ACallThatTimesOutWritesTheFileBackWithTheMinutesLeft) {
  Start(SfdoorsLines());
  EXPECT_TRUE(call.caller.AnsiOn);
  EXPECT_EQ(EndingCode([&] { ReadAnswer(call); }), 0);
  EXPECT_NE(line.sent.find("Keyboard timeout"), std::string::npos);
  EXPECT_TRUE(line.closed);

  std::vector<std::string> back = SfdoorsLines();
  back[6] = "40";
  back[20] = "TRUE";
  EXPECT_EQ(directory.Read("SFDOORS.DAT"), JoinedLines(back, "\r\n"));
}

TEST_F(SfdoorsCall, TheStatusLineShowsTheFilesLogonTimeAndTodayAsTheLastCall) {
  std::vector<std::string> lines = SfdoorsLines();
  lines[14] = "3723";
  Start(lines);
  EXPECT_EQ(call.term.screen.RowText(24).substr(74, 5), "1:2  ");
  EXPECT_EQ(call.term.screen.RowText(25).substr(2, 10), "(06-15-26)");
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); }), 0);
  EXPECT_EQ(TextLines(directory.Read("SFDOORS.DAT"), 33)[14], "3723");
}

// On the stdio line a speed of 0 still has a caller there; the speed goes back as 0 and a
// log-off request changes nothing in the file.
TEST_F(SfdoorsCall, ALocalSpeedIsWrittenBackAsZeroAfterALogOff) {
  std::vector<std::string> lines = SfdoorsLines();
  lines[4] = "0";
  lines.push_back("SF 2.0");
  Start(lines);
  EXPECT_EQ(call.caller.BaudRate, "LOCAL");
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kLogOff); }), 62);
  EXPECT_NE(line.sent.find("Thanks for calling, Maria!"), std::string::npos);

  std::vector<std::string> back = lines;
  back[20] = "TRUE";
  EXPECT_EQ(directory.Read("SFDOORS.DAT"), JoinedLines(back, "\r\n"));
}

}  // namespace
}  // namespace talvo::testing
