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

using Lines = std::vector<std::string>;

// CALLINFO.BBS for a caller at 19200 on COM1 who logged on at 11:53; 30 lines or all 36.
Lines CallinfoLines(size_t count) {
  Lines lines = {
      "MARIA LINDQVIST",
      "4",
      "Uppsala, Sweden",
      "60",
      "45",
      "COLOR",
      "SECRET",
      "88",
      "7",
      "1",
      "11:53",
      "1,2,7",
      "2",
      "8192",
      "512",
      "100000",
      "018-555",
      "12/24/94",
      "N",
      "Z",
      "05/29/26",
      "132",
      "24",
      "0",
      "14",
      "203",
      "8 N 1",
      "REMOTE",
      "COM1",
      "04/12/81",
      "38400",
      "FALSE",
      "V42BIS/MNP",
      "3",
      "4",
      "0",
  };
  lines.resize(count);
  return lines;
}

// A stdio door started by a BBS as "door.cfg /FD" for a CALLINFO.BBS caller whose terminal
// does not answer the ANSI probe; the clock starts at 12:00.
struct CallinfoCall : CallFixture {
  void Start(const std::string& callinfo) {
    std::ofstream("door.cfg", std::ios::binary)
        << "CALLINFO.BBS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    std::ofstream("callinfo.bbs", std::ios::binary) << callinfo;
    DoorStart(call, {"door.cfg", "/FD"});
    DetectAnsi(call);
  }
};

TEST(CallinfoCallScenario, AShortCallWrites36LinesBackWithTheMinutesLeftAndUsed) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines back;
  };
  Lines fullBack = CallinfoLines(36);
  fullBack[8] = "7";  // 11:53 to 12:00
  Lines shortBack = CallinfoLines(30);
  for (const char* line : {"", "", "", "", "1", ""}) shortBack.push_back(line);
  shortBack[8] = "7";
  const std::vector<Case> cases = {
      {"36 lines, CR LF", JoinedLines(CallinfoLines(36), "\r\n"), fullBack},
      {"30 lines, LF, Ctrl-Z", JoinedLines(CallinfoLines(30), "\n") + "\x1a", shortBack},
  };
  for (const Case& c : cases) {
    ScratchDirectory directory;
    CallinfoCall door;
    door.Start(c.bytes);
    EXPECT_EQ(door.call.caller.FirstName, "MARIA") << c.what;
    EXPECT_EQ(EndingCode([&] { DoorEnd(door.call, Farewell::kWithoutGoodbye); }), 0) << c.what;
    EXPECT_EQ(directory.Read("callinfo.bbs"), JoinedLines(c.back, "\r\n")) << c.what;
    EXPECT_FALSE(directory.Has("CALLINFO.BBS")) << c.what;
    EXPECT_TRUE(door.line.closed) << c.what;
  }
}

TEST(CallinfoCallScenario, AKeyboardTimeoutWritesBackTheMinutesLeftAndUsedAfterTheWait) {
  ScratchDirectory directory;
  CallinfoCall door;
  door.Start(JoinedLines(CallinfoLines(36), "\r\n"));
  EXPECT_EQ(EndingCode([&] { ReadAnswer(door.call); }), 0);
  EXPECT_NE(door.line.sent.find("Keyboard timeout"), std::string::npos);
  const Lines written = TextLines(directory.Read("callinfo.bbs"), 36);
  EXPECT_EQ(written[4], "40");  // 45 less the 5 minutes waited
  EXPECT_EQ(written[8], "12");  // 11:53 to 12:05
  EXPECT_EQ(written[1], "4");
}

// On the stdio line the BBS's caller is served whatever the speed code says, and the code
// goes back as it came.
TEST(CallinfoCallScenario, TheLocalSpeedCodeIsWrittenBackAsFive) {
  ScratchDirectory directory;
  CallinfoCall door;
  Lines lines = CallinfoLines(36);
  lines[1] = "5";
  const std::string bytes = JoinedLines(lines, "\r\n");
  door.Start(bytes);
  EXPECT_EQ(door.call.caller.BaudRate, "LOCAL");
  EXPECT_EQ(EndingCode([&] { DoorEnd(door.call, Farewell::kWithoutGoodbye); }), 0);
  EXPECT_EQ(directory.Read("callinfo.bbs"), bytes);
}

}  // namespace
}  // namespace talvo::testing
