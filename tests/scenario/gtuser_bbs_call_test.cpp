#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frame/detect_ansi.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "frame/get_input.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

// Logged on ten minutes before the door starts at noon, with 60 and 45 minutes to go.
const std::string kGtuserLine = "a JOHN SMITH 1234 38400,2400 ANSI 05-30-26 60 45 11:50\r\n";

// A stdio door started by a BBS as "door.cfg /FD"; GTUSER.BBS has neither port nor node, so
// lines 5 and 6 of the configuration give them. The terminal does not answer the ANSI probe.
struct GtuserCall : ::testing::Test, CallFixture {
  void Start() {
    std::ofstream("door.cfg", std::ios::binary)
        << "GTUSER.BBS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n2\r\n3\r\n";
    std::ofstream("GTUSER.BBS", std::ios::binary) << kGtuserLine;
    DoorStart(call, {"door.cfg", "/FD"});
    DetectAnsi(call);
  }

  ScratchDirectory directory;
};

TEST_F(GtuserCall, ACallTakesPortAndNodeFromTheConfigurationAndNeverWritesTheFile) {
  Start();
  const CallerRecord& caller = call.caller;
  EXPECT_EQ(caller.DropFileType, kGtuserBbs);
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.NodeNumber, 3);
  EXPECT_FALSE(caller.LocalMode);
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.FirstName, "JOHN");
  EXPECT_EQ(caller.SecurityLevel, 26);
  EXPECT_EQ(caller.TimeLeft, 35);
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithGoodbye); }), 0);
  EXPECT_NE(line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(directory.Read("GTUSER.BBS"), kGtuserLine);
  EXPECT_TRUE(line.closed);
}

TEST_F(GtuserCall, ALogOffLeavesTheFileAsTheBbsWroteIt) {
  Start();
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kLogOff); }), 62);
  EXPECT_NE(line.sent.find("Thanks for calling, JOHN!\r\n"), std::string::npos);
  EXPECT_EQ(directory.Read("GTUSER.BBS"), kGtuserLine);
}

TEST_F(GtuserCall, AnIdleCallerEndsAtTheTimeoutWithTheFileAsTheBbsWroteIt) {
  Start();
  EXPECT_EQ(EndingCode([&] { ReadAnswer(call); }), 0);
  EXPECT_NE(line.sent.find("Keyboard timeout"), std::string::npos);
  EXPECT_EQ(call.caller.TimeLeft, 30);
  EXPECT_EQ(directory.Read("GTUSER.BBS"), kGtuserLine);
}

TEST_F(GtuserCall, ABadLineEndsTheStartThroughTheErrorTrap) {
  std::ofstream("door.cfg", std::ios::binary)
      << "GTUSER.BBS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n2\r\n3\r\n";
  std::ofstream("GTUSER.BBS", std::ios::binary) << "a JOHN SMITH\r\n";
  EXPECT_EQ(EndingCode([&] { DoorStart(call, {"door.cfg", "/FD"}); }), 2);
  EXPECT_EQ(directory.Read("LINTEL.ERR").rfind("Lintel: ERROR #  62  in Line 3  ON ", 0), 0u);
  EXPECT_TRUE(line.opens.empty());
}

}  // namespace
}  // namespace talvo::testing
