/*
 * Tests the start of a call. ParseCommandLine is checked on command-line words, Int16Value on
 * numeric text, and DoorStart on a local call and on its early exits. The operating-system version
 * check and DetectAnsi's cursor-position probe are also covered. Pure parsing tests run without a
 * fixture. The others use CallFixture, whose console, line, clock and os objects each test sets up
 * beforehand and inspects afterwards.
 */
#include "frame/door_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "dropfile/number_conversion.h"
#include "frame/command_line.h"
#include "frame/detect_ansi.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

class DoorStartTest : public ::testing::Test, public CallFixture {};

TEST(DoorStartCommandLine, OptionsAreWholeWordsAfterTheConfigurationPath) {
  struct Case {
    std::vector<std::string> words;
    std::string irqVariable;
    std::string path;
    bool local;
    bool fossil;
    int irq;
  };
  // The first word is the configuration path, trimmed, even when it is "LoCaL". "local" turns on
  // local mode only as a whole word in any case, so "/usr/local/door.cfg" and "LOCALBBS" are not
  // local. In these cases "/5" or "/10" right after the path gives the IRQ, but "/5" after "/FD"
  // does not. "%IRQ%" in either case takes irqVariable only as the third word. With no words every
  // option keeps its default.
  const std::vector<Case> cases = {
      {{"C:\\DOOR\\DOOR.CFG", "/FD"}, "", "C:\\DOOR\\DOOR.CFG", false, true, 0},
      {{"door.cfg", "/FD", "/5"}, "", "door.cfg", false, true, 0},
      {{"door.cfg", "/5", "/FD"}, "", "door.cfg", false, true, 5},
      {{"door.cfg", "/10"}, "", "door.cfg", false, false, 10},
      {{"DOOR.CFG", "%IRQ%"}, "7", "DOOR.CFG", false, false, 0},
      {{"DOOR.CFG", "/FD", "%IRQ%"}, "7", "DOOR.CFG", false, true, 7},
      {{"DOOR.CFG", "*", "%irq%"}, "7", "DOOR.CFG", false, false, 7},
      {{"DOOR.CFG", "*"}, "7", "DOOR.CFG", false, false, 0},
      {{"Door.Cfg", "/fd"}, "", "Door.Cfg", false, true, 0},
      {{"door.cfg", "local"}, "", "door.cfg", true, false, 0},
      {{"LoCaL"}, "", "LoCaL", true, false, 0},
      {{"/usr/local/door.cfg"}, "", "/usr/local/door.cfg", false, false, 0},
      {{"/usr/local/door.cfg", "/7"}, "", "/usr/local/door.cfg", false, false, 7},
      {{"C:\\LOCALBBS\\DOOR.CFG"}, "", "C:\\LOCALBBS\\DOOR.CFG", false, false, 0},
      {{"  door.cfg "}, "", "door.cfg", false, false, 0},
      {{}, "", "", false, false, 0},
  };
  for (const Case& c : cases) {
    // The words joined in brackets label a failing case, so blanks around a word are visible.
    std::string line;
    for (const std::string& word : c.words) line += "[" + word + "]";
    const CommandLineOptions options = ParseCommandLine(c.words, c.irqVariable);
    EXPECT_EQ(options.configPath, c.path) << line;
    EXPECT_EQ(options.local, c.local) << line;
    EXPECT_EQ(options.fossil, c.fossil) << line;
    EXPECT_EQ(options.irq, c.irq) << line;
  }
}

TEST(DoorStartCommandLine, NumbersAreReadUpToTheFirstOtherCharacterAndMustFit) {
  // Leading blanks are skipped and reading stops at the first character that is not part of the
  // number. Fractions round half away from zero (2.5 gives 3, -2.5 gives -3), and empty text gives
  // 0.
  const std::vector<std::pair<std::string, int>> cases = {
      {"5", 5},     {"10", 10}, {"FD", 0}, {"  12abc", 12},  {"2.5", 3},
      {"-2.5", -3}, {"", 0},    {"1:", 1}, {"32767", 32767}, {"-32768", -32768},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Int16Value(text, 0), value) << text;
  // Anything outside -32768..32767 must throw RunTimeError with number 6 rather than wrap.
  for (const std::string text : {"32768", "-32769", "99999999999999999999"}) {
    try {
      Int16Value(text, 0);
      ADD_FAILURE() << text << " fitted";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, 6) << text;
    }
  }
}

TEST_F(DoorStartTest, ALocalCallSetsUpTheSysopAsCallerAndDrawsTheStatusLine) {
  clock.Set(ClockTime{2026, 6, 15, 9, 7, 42, 0});
  // A "local" start sets up the sysop as caller with 999 minutes, and takes the logon time from
  // the clock: 09:07 gives minute 9 * 60 + 7 = 547.
  DoorStart(call, {"local"});
  const CallerRecord& caller = call.caller;
  EXPECT_EQ(caller.UserName, "SysOp");
  EXPECT_EQ(caller.FirstName, "SysOp");
  EXPECT_EQ(caller.MinutesLeft, 999);
  EXPECT_EQ(caller.TimesOn, 1);
  EXPECT_EQ(call.frame.BbsName, "Local");
  EXPECT_EQ(caller.ComPort, 1);
  EXPECT_TRUE(caller.LocalMode);
  EXPECT_EQ(caller.NodeNumber, 1);
  EXPECT_TRUE(caller.ScreenOn);
  EXPECT_EQ(caller.LogonTime, "09:07");
  EXPECT_EQ(caller.LogonMinute, 9 * 60 + 7);
  // The last-call date is the clock's month, day and two-digit year with no separators.
  EXPECT_EQ(caller.LastCallDate, "061526");
  EXPECT_EQ(caller.BaudRate, "LOCAL");
  EXPECT_EQ(caller.LockedRate, "LOCAL");
  EXPECT_TRUE(caller.AnsiOn);
  EXPECT_TRUE(caller.ColorOn);
  EXPECT_EQ(caller.DropFileType, kNoDropFile);
  EXPECT_EQ(caller.TimeLeft, 999);

  EXPECT_TRUE(call.frame.FrameStarted);
  EXPECT_TRUE(call.frame.LocalCommandLine);
  // LastActivity counts seconds since midnight: 9 * 3600 + 7 * 60 + 42 = 32862.
  EXPECT_EQ(call.frame.LastActivity, 9 * 3600 + 7 * 60 + 42);
  EXPECT_EQ(call.term.DoorStartMinute, 9 * 60 + 7);
  EXPECT_EQ(call.term.CursorRow, call.term.screen.Row());
  EXPECT_EQ(call.term.CursorColumn, call.term.screen.Column());
  // The status line on row 24 shows the caller, and a local start sends nothing on the line.
  EXPECT_NE(LocalRow(24).find("(LOCAL) SysOp"), std::string::npos) << LocalRow(24);
  EXPECT_EQ(line.sent, "");
  EXPECT_FALSE(line.closed);
}

TEST_F(DoorStartTest, AnOperatingSystemBelowVersionThreeIsRefused) {
  struct Case {
    int major;
    bool refused;
  };
  for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
    // A fresh fixture for each case, because the OS version must be set before the call starts.
    CallFixture fixture;
    fixture.os.version = OsVersion{c.major, 0};
    if (!c.refused) {
      EXPECT_NO_THROW(fixture.StartLocalCall()) << c.major;
      continue;
    }
    // A refused start ends with code 0, shows the message, and leaves FrameStarted false.
    EXPECT_EQ(EndingCode([&] { fixture.StartLocalCall(); }), 0) << c.major;
    EXPECT_TRUE(fixture.console.EverShowed("This program requires the use of DOS 3.x and above!!"))
        << c.major;
    EXPECT_FALSE(fixture.call.frame.FrameStarted) << c.major;
  }
}

TEST_F(DoorStartTest, NoConfigurationFileShowsTheErrorBannerAndEnds) {
  // With no words there is no configuration path, so DoorStart ends with code 3.
  EXPECT_EQ(EndingCode([&] { DoorStart(call, {}); }), 3);
  EXPECT_EQ(LocalRow(20), std::string(19, ' ') + "No Configuration file has been specified!");
  // Every '#' cell of the banner must carry attribute 207 and lie inside rows 8..15 and columns
  // 20..67. At least one such cell must exist.
  int bannerCells = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (call.term.screen.CharAt(row, column) != '#')
        continue;
      EXPECT_EQ(call.term.screen.AttributeAt(row, column), 207);
      EXPECT_TRUE(row >= 8 && row <= 15 && column >= 20 && column <= 67) << row << "," << column;
      ++bannerCells;
    }
  }
  EXPECT_GT(bannerCells, 0);
  // The clock reads second 3 when the start ends, so the banner stays up for a wait before the
  // exit.
  EXPECT_EQ(clock.Now().second, 3);
  EXPECT_EQ(line.sent, "");
}

TEST_F(DoorStartTest, AnIrqTooLargeIsARunTimeErrorThatEndsThroughTheTrap) {
  // 70000 does not fit in 16 bits, so reading the IRQ through %IRQ% raises RunTimeError 6.
  setenv("IRQ", "70000", 1);
  ScratchDirectory directory;
  const int code = EndingCode([&] { DoorStart(call, {"door.cfg", "/FD", "%IRQ%"}); });
  // Removed before the checks so the variable does not reach later tests.
  unsetenv("IRQ");
  // The error trap ends the call with code 2 and notes error 6 in LINTEL.ERR.
  EXPECT_EQ(code, 2);
  EXPECT_NE(directory.Read("LINTEL.ERR").find("ERROR #  6 "), std::string::npos);
}

TEST_F(DoorStartTest, DetectAnsiIsSetAtOnceInALocalCall) {
  // A local call needs no probe: ANSI is switched on at once and nothing is sent.
  StartLocalCall();
  call.caller.AnsiOn = false;
  DetectAnsi(call);
  EXPECT_TRUE(call.caller.AnsiOn);
  EXPECT_EQ(line.sent, "");
}

TEST_F(DoorStartTest, DetectAnsiAsksTwiceForTheCursorAndTakesAReplyWithBracket) {
  StartLocalCall();
  call.caller.LocalMode = false;
  call.caller.AnsiOn = false;
  // The reply holds a '[' and arrives at After(1). One request is enough, and the whole reply must
  // be consumed, not left as input.
  line.TypeAt(After(1), "\x1b[12;1R");
  DetectAnsi(call);
  EXPECT_TRUE(call.caller.AnsiOn);
  EXPECT_EQ(line.sent, "\x1b[6n");
  EXPECT_TRUE(line.incoming.empty()) << "the rest of the reply reached the input";

  line.sent.clear();
  call.caller.AnsiOn = false;
  const int before = call.SecondsNow();
  // With no reply the request is sent twice, 4 seconds pass on the clock, and ANSI stays off.
  DetectAnsi(call);
  EXPECT_FALSE(call.caller.AnsiOn);
  EXPECT_EQ(line.sent, "\x1b[6n\x1b[6n");
  EXPECT_EQ(call.SecondsNow() - before, 4);
}

}  // namespace
}  // namespace talvo::testing
