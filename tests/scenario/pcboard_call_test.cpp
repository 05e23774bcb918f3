/*
 * Runs calls started from PCBoard drop files against sample PCBOARD.DAT and USERS files, then
 * checks what the door writes back at the end. The fixture clears PCBDAT and writes the samples.
 * Start writes a door.cfg naming the drop file and runs DoorStart, and End runs DoorEnd and
 * returns the exit code. A normal return changes only what the call changed; a log-off blanks
 * PCBOARD.SYS and writes a 256-byte CALLER3 log; USERS.SYS keeps the layout version it was read
 * with.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/door_end.h"
#include "frame/door_start.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/pcboard_samples.h"

namespace talvo::testing {
namespace {

// A stdio door started by a PCBoard node as "door.cfg /FD" at 12:00, the caller five
// minutes into the call with 45 minutes left.
struct PcboardCall : ::testing::Test {
  PcboardCall() {
    // Clearing PCBDAT keeps the result independent of whatever that variable holds in the
    // environment running the tests.
    unsetenv("PCBDAT");
    Write("PCBOARD.DAT", PcboardDatSample());
    Write("USERS", UsersFileSample());
  }
  static void Write(const std::string& name, const std::string& bytes) {
    // trunc replaces any file left by an earlier round, which the USERS.SYS loop relies on when it
    // rewrites the same names.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }
  void Start(const std::string& dropFile) {
    Write("door.cfg", dropFile + "\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n");
    DoorStart(door.call, {"door.cfg", "/FD"});
  }
  int End(Farewell farewell) {
    return EndingCode([&] { DoorEnd(door.call, farewell); });
  }

  // Declared before door, so the scratch directory is constructed first and destroyed last.
  ScratchDirectory directory;
  CallFixture door;
};

TEST_F(PcboardCall, ANormalReturnWritesBackOnlyWhatTheCallChanged) {
  // Extra bytes past the sample must come back unchanged after the write-back.
  const std::string extra = PatternBytes(16, 9);
  Write("PCBOARD.SYS", PcboardSysSample() + extra);
  Start("PCBOARD.SYS");
  const CallerRecord& caller = door.call.caller;
  EXPECT_EQ(caller.UserName, "MARIA LOPEZ");
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_FALSE(caller.LocalMode);
  EXPECT_EQ(caller.TimeLeft, 45);
  // Only the sysop-next flag changes, and it sits at byte 8 of PCBOARD.SYS, so the expected file
  // differs from the sample in that byte alone.
  door.call.caller.SysopNextFlag = "N";

  EXPECT_EQ(End(Farewell::kWithoutGoodbye), 0);
  std::string expected = PcboardSysSample();
  expected[8] = 'N';
  EXPECT_EQ(directory.Read("PCBOARD.SYS"), expected + extra);
  EXPECT_EQ(directory.Read("USERS"), UsersFileSample());
  // A return without log-off writes no caller log.
  EXPECT_FALSE(directory.Has("CALLER3"));
}

TEST_F(PcboardCall, ALogoffBlanksPcboardSysAndWritesTheCallerLog) {
  Write("PCBOARD.SYS", PcboardSysSample());
  Start("PCBOARD.SYS");
  EXPECT_EQ(End(Farewell::kLogOff), 62);
  // The blanked file is 128 bytes: the 9 characters of "-1 0-1 0 " followed by 119 blanks.
  EXPECT_EQ(directory.Read("PCBOARD.SYS"), "-1 0-1 0 " + std::string(119, ' '));
  EXPECT_EQ(directory.Read("USERS"), UsersFileSample());
  const std::string log = directory.Read("CALLER3");
  ASSERT_EQ(log.size(), 256u);
  // The caller log is 256 bytes: from offset 64 it shows the 5 minutes used, and from 128 the
  // log-off line with time, node and name.
  EXPECT_EQ(log.substr(64, 22), "      Minutes Used: 5 ");
  EXPECT_EQ(log.substr(128, 45), "06-15-26 (12:00) (3) MARIA LOPEZ Off Normally");
}

// The name comes from the user record the caller typed at sign-up; the sysop reads the log on
// a terminal. A code page 437 letter (8Eh, A with diaeresis) stays.
TEST_F(PcboardCall, TerminalControlsInTheCallersNameReachTheCallerLogAsQuestionMarks) {
  std::string pcboardSys = PcboardSysSample();
  PutText(pcboardSys, 84, 25,
          "MARIA \x1b]0;X\x07\xc2\x9b"
          "2J \x8e\x7f");
  Write("PCBOARD.SYS", pcboardSys);
  Start("PCBOARD.SYS");
  EXPECT_EQ(End(Farewell::kLogOff), 62);
  const std::string log = directory.Read("CALLER3");
  ASSERT_EQ(log.size(), 256u);
  EXPECT_EQ(log.substr(128, 64), "06-15-26 (12:00) (3) MARIA ?]0;X???2J \x8e? Off Normally" +
                                     std::string(9, ' ') + "\r\n");
}

TEST_F(PcboardCall, UsersSysIsWrittenBackInTheLayoutItWasReadWith) {
  struct Case {
    int version;
    Farewell farewell;
    int exitCode;
    int minutes;
    int logoffDay;
  };
  // The day number of 15 June 2026 is 46187; 60 minutes, plus the 5 used on a log-off.
  for (const Case& c : {Case{1400, Farewell::kWithoutGoodbye, 0, 60, 34000},
                        Case{1500, Farewell::kLogOff, 62, 65, 46187}}) {
    // CALLER3 is removed before each round so the case without log-off can show that nothing wrote
    // it.
    std::filesystem::remove("CALLER3");
    Write("PCBOARD.SYS", PcboardSysSample());
    Write("USERS.SYS", UsersSysSample(c.version));
    Start("USERS.SYS");
    EXPECT_EQ(door.call.caller.UserName, "MARIA LOPEZ");
    EXPECT_EQ(End(c.farewell), c.exitCode) << c.version;
    const std::string usersSys = directory.Read("USERS.SYS");
    ASSERT_EQ(usersSys.size(), UsersSysSample(c.version).size()) << c.version;
    EXPECT_EQ(usersSys[39], 1);
    EXPECT_EQ(usersSys.substr(134, 6), "12:00 ");
    // The minutes word at offset 220 reads 60 on a normal return and 65 after a log-off, which
    // adds the 5 minutes used.
    EXPECT_EQ(WordAt(usersSys, 220), c.minutes) << c.version;
    EXPECT_EQ(static_cast<uint16_t>(WordAt(usersSys, 132)), c.logoffDay) << c.version;
    EXPECT_EQ(static_cast<uint16_t>(WordAt(usersSys, 222)), 35063);
    const std::string pcboardSys = directory.Read("PCBOARD.SYS");
    // A log-off also blanks PCBOARD.SYS and writes the caller log, as in the PCBOARD.SYS tests.
    if (c.exitCode == 62) {
      EXPECT_EQ(pcboardSys, "-1 0-1 0 " + std::string(119, ' '));
      EXPECT_EQ(directory.Read("CALLER3").size(), 256u);
    } else {
      EXPECT_EQ(pcboardSys, PcboardSysSample());
      EXPECT_FALSE(directory.Has("CALLER3"));
    }
    // The USERS file keeps the sample's text at that offset in both layouts.
    EXPECT_EQ(directory.Read("USERS").substr(400 + 25, 12), "SANTA FE, NM") << c.version;
  }
}

}  // namespace
}  // namespace talvo::testing
