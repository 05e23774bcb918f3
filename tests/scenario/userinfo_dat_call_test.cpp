/*
 * Runs calls whose drop file is USERINFO.DAT, kept in a node directory next to a DOOR.SYS. Each
 * test ends the call in a different way and compares the file written back line by line. Only the
 * minutes left and the logged-off flag differ from the input, and DOOR.SYS must stay byte for byte
 * as written.
 */
#include <gtest/gtest.h>

#include <filesystem>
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

using Lines = std::vector<std::string>;

// Index 7 holds the minutes left and index 15 the logged-off flag; these are the only two lines
// WrittenBack replaces.
Lines UserinfoLines() {
  return {"Maria Lindqvist",
          "14400",
          "018-555-0142",
          "SECRET",
          "Y",
          "11:58",
          "05/30/26",
          "50",
          "GR",
          "24",
          "132",
          "01/01/99",
          "88",
          "Z",
          "1,2,7",
          "N",
          "512",
          "8192",
          "05/29/26"};
}

// The lines USERINFO.DAT is written back with after a call that leaves minutesLeft.
Lines WrittenBack(int minutesLeft, const std::string& loggedOff) {
  Lines lines = UserinfoLines();
  lines[7] = std::to_string(minutesLeft);
  lines[15] = loggedOff;
  return lines;
}

// A stdio door started by a BBS as "door.cfg /FD" for a caller whose USERINFO.DAT and
// DOOR.SYS lie in the node's directory; the terminal does not answer the ANSI probe.
struct UserinfoCall : ::testing::Test, CallFixture {
  void Start() {
    std::filesystem::create_directory("node2");
    std::ofstream("door.cfg", std::ios::binary)
        << "node2/USERINFO.DAT\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    std::ofstream("node2/DOOR.SYS", std::ios::binary) << doorSys;
    // Written with bare line feeds, while the tests expect the file back with CR LF endings.
    std::ofstream("node2/USERINFO.DAT", std::ios::binary) << JoinedLines(UserinfoLines(), "\n");
    DoorStart(call, {"door.cfg", "/FD"});
    DetectAnsi(call);
  }

  ScratchDirectory directory;
  const std::string doorSys = JoinedLines(DoorSysSampleLines(), "\r\n");
};

TEST_F(UserinfoCall, ACallEndsWithUserinfoDatWrittenBackAndDoorSysUntouched) {
  Start();
  EXPECT_EQ(call.caller.DropFileType, kUserinfoDat);
  EXPECT_FALSE(call.caller.LocalMode);
  EXPECT_EQ(call.caller.FirstName, "Maria");
  // An ending with a goodbye after no time spent leaves the 50 minutes as read and returns code 0.
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithGoodbye); }), 0);
  EXPECT_NE(line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(directory.Read("node2/USERINFO.DAT"), JoinedLines(WrittenBack(50, "N"), "\r\n"));
  EXPECT_EQ(directory.Read("node2/DOOR.SYS"), doorSys);
  EXPECT_TRUE(line.closed);
}

TEST_F(UserinfoCall, ACallerIdleUntilTheTimeoutHasTheMinutesSpentTakenOff) {
  Start();
  // The keyboard timeout takes 5 minutes, so 50 goes back as 45.
  EXPECT_EQ(EndingCode([&] { ReadAnswer(call); }), 0);
  EXPECT_NE(line.sent.find("Keyboard timeout"), std::string::npos);
  EXPECT_EQ(directory.Read("node2/USERINFO.DAT"), JoinedLines(WrittenBack(45, "N"), "\r\n"));
  EXPECT_EQ(directory.Read("node2/DOOR.SYS"), doorSys);
}

TEST_F(UserinfoCall, ALogOffFromTheDoorMarksTheFileAndEndsWithCodeOne) {
  Start();
  // A log-off request sets the flag to Y and ends with exit code 1.
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kLogOff); }), 1);
  EXPECT_NE(line.sent.find("Thanks for calling, Maria!\r\n"), std::string::npos);
  EXPECT_EQ(directory.Read("node2/USERINFO.DAT"), JoinedLines(WrittenBack(50, "Y"), "\r\n"));
  EXPECT_EQ(directory.Read("node2/DOOR.SYS"), doorSys);
}

}  // namespace
}  // namespace talvo::testing
