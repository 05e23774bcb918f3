/*
 * Checks how a door start reads its configuration file and drop file and opens the line. The first
 * tests parse the configuration text with its %NAME% tokens; the rest run DoorStart on a call
 * against files written into a scratch directory. Environment turns a map into the lookup the
 * parser takes, with unknown names giving an empty string, and ParseError and Start turn a thrown
 * RunTimeError or CallEnded into a value. The tests check fields on the call, the line's recorded
 * opens and sent bytes, the local screen and the LINTEL.ERR log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/configuration_file.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

EnvironmentLookup Environment(const std::map<std::string, std::string>& variables) {
  // The map is captured by value, so the lookup outlives its argument.
  return [variables](const std::string& name) {
    const auto found = variables.find(name);
    return found == variables.end() ? std::string() : found->second;
  };
}

// Gives nothing when the parse succeeds.
std::optional<RunTimeError> ParseError(const std::string& bytes) {
  try {
    ParseConfigurationFile(bytes, Environment({}));
  } catch (const RunTimeError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(RemoteStartConfiguration, TokensAreFoundInAnyCaseAndReplacedWhereTheyStand) {
  struct Case {
    std::string line;
    std::map<std::string, std::string> variables;
    std::string path;
  };
  // Names match in any case, but only one occurrence of each name is replaced, so the second
  // PCBNODE stays. An unset name gives an empty string, leaving "//".
  const std::vector<Case> cases = {
      {"%PCBDRIVE%\\PCB\\PCBOARD.SYS", {{"PCBDRIVE", "D:"}}, "D:\\PCB\\PCBOARD.SYS"},
      {"/bbs/%pcbnode%/Node%PCBNODE%/door.sys",
       {{"PCBNODE", "3"}},
       "/bbs/3/Node%PCBNODE%/door.sys"},
      {"%PcbDir%/%WCNODEID%/Door.Sys", {{"PCBDIR", "/home/Bbs"}}, "/home/Bbs//Door.Sys"},
      // PCBDRIVE is replaced first, so a token its value brings in is replaced after it.
      {"%WCNODEID%%PCBDRIVE%",
       {{"PCBDRIVE", "%WCNODEID%"}, {"WCNODEID", "Seven"}},
       "Seven%WCNODEID%"},
      {"/Sbbs/Node1/DOOR.SYS", {{"PCBDIR", "x"}}, "/Sbbs/Node1/DOOR.SYS"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceEnvironmentTokens(c.line, Environment(c.variables)), c.path) << c.line;
}

TEST(RemoteStartConfiguration, LinesEndAnyWayAreTrimmedAndTheDoorsLinesFollow) {
  // LF, CR and CRLF all end lines. The first four lines are trimmed, the further lines keep their
  // blanks, and the 0x1A byte cuts off what follows it.
  const ConfigurationFile file = ParseConfigurationFile(
      "  /bbs/%PCBNODE%/Door.Sys \n The Orrery BBS \r Erik\r\n Sysop  \n 3 \r\nx\x1ay\n",
      Environment({{"PCBNODE", "Node2"}}));
  EXPECT_EQ(file.dropFilePath, "/bbs/Node2/Door.Sys");
  EXPECT_EQ(file.bbsName, "The Orrery BBS");
  EXPECT_EQ(file.sysopFirstName, "Erik");
  EXPECT_EQ(file.sysopLastName, "Sysop");
  EXPECT_EQ(file.furtherLines, (std::vector<std::string>{" 3 ", "x", ""}));
}

TEST(RemoteStartConfiguration, FewerThanFourLinesIsInputPastEndAtTheMissingLine) {
  struct Case {
    std::string bytes;
    int missingLine;  // 0: the file is long enough
  };
  const std::vector<Case> cases = {
      {"", 1},
      {"DOOR.SYS\r\nBBS\r\nErik\r\n", 4},
      {"DOOR.SYS\nBBS\nErik", 4},
      {"DOOR.SYS\r\nBBS\x1a\r\nErik\r\nSysop\r\n", 3},
      {"DOOR.SYS\r\nBBS\r\nErik\r\n\r\n", 0},
      {"DOOR.SYS\rBBS\rErik\rSysop", 0},
  };
  for (const Case& c : cases) {
    const std::optional<RunTimeError> error = ParseError(c.bytes);
    if (c.missingLine == 0) {
      EXPECT_FALSE(error) << c.bytes;
      continue;
    }
    ASSERT_TRUE(error) << c.bytes;
    EXPECT_EQ(error->number, 62) << c.bytes;
    // The error carries the number of the first missing line.
    EXPECT_EQ(error->line, c.missingLine) << c.bytes;
  }
}

class RemoteStartTest : public ::testing::Test, public CallFixture {
 protected:
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  static void WriteConfiguration(const std::string& dropFilePath, const std::string& further = "") {
    // The blanks around the BBS name check the trimming; further lines come after the four fixed
    // ones.
    WriteFile("door.cfg", dropFilePath + "\r\n The Orrery BBS \r\nErik\r\nSysop\r\n" + further);
  }

  static void WriteDoorSys(const std::string& name, const std::string& firstLine) {
    std::vector<std::string> lines = DoorSysSampleLines();
    // The first DOOR.SYS line names the port, as the COM and LOCAL cases show.
    lines[0] = firstLine;
    WriteFile(name, JoinedLines(lines, "\r\n"));
  }

  // The exit code the start ended with, or nothing when the call started.
  std::optional<int> Start(const std::vector<std::string>& args) {
    try {
      DoorStart(call, args);
    } catch (const CallEnded& end) {
      return end.exitCode;
    }
    return std::nullopt;
  }

  ScratchDirectory directory;
};

TEST_F(RemoteStartTest, AStdioCallTakesTheConfigurationAndDoorSysAndOpensTheLine) {
  WriteConfiguration("DOOR.SYS", "3\r\n");
  WriteDoorSys("DOOR.SYS", "COM1:");
  ASSERT_EQ(Start({"door.cfg", "/FD"}), std::nullopt);

  EXPECT_EQ(call.frame.BbsName, "The Orrery BBS");
  EXPECT_EQ(call.caller.SysopName, "Erik Sysop");
  // The first further line becomes the attempt limit.
  EXPECT_EQ(call.frame.AttemptLimitText, "3");
  EXPECT_EQ(call.caller.DropFileType, kDoorSys);
  EXPECT_EQ(call.caller.FirstName, "Maria");
  EXPECT_FALSE(call.caller.LocalMode);
  ASSERT_EQ(line.opens.size(), 1u);
  EXPECT_EQ(line.opens[0].port, 1);
  EXPECT_TRUE(line.opens[0].fossil);
  EXPECT_TRUE(call.frame.CarrierWatchArmed);
  EXPECT_NE(LocalRow(24).find("(57600E) Maria Lindqvist"), std::string::npos) << LocalRow(24);
  // Opening the line sends nothing to the caller.
  EXPECT_EQ(line.sent, "");
}

// A drop file that calls the call local still leaves the person on the stdio line the
// caller; only a device call turns local, and then no port is opened.
TEST_F(RemoteStartTest, ALocalDropFileMakesTheCallLocalOnlyOffTheStdioLine) {
  struct Case {
    std::string firstLine;
    std::vector<std::string> args;
    bool local;
    std::string speed;
    bool opened;
    int port;
    int irq;
    bool fossil;
  };
  // COM0:, LOCAL and COM16: read as a local speed, yet with /FD (in any case) the call stays
  // remote on port 1 with the fossil. Without /FD the call turns local and no port opens. /5 gives
  // port 2 with irq 5 and no fossil.
  const std::vector<Case> cases = {
      {"COM0:", {"door.cfg", "/FD"}, false, "LOCAL", true, 1, 0, true},
      {"LOCAL", {"door.cfg", "/fd"}, false, "LOCAL", true, 1, 0, true},
      {"COM16:", {"door.cfg", "/FD"}, false, "LOCAL", true, 1, 0, true},
      {"COM0:", {"door.cfg"}, true, "LOCAL", false, 0, 0, false},
      {"COM2:", {"door.cfg", "/5"}, false, "57600", true, 2, 5, false},
  };
  for (const Case& c : cases) {
    CallFixture fixture;
    WriteConfiguration("DOOR.SYS");
    WriteDoorSys("DOOR.SYS", c.firstLine);
    try {
      DoorStart(fixture.call, c.args);
    } catch (const CallEnded&) {
      ADD_FAILURE() << c.firstLine << " ended the start";
      continue;
    }
    const CallerRecord& caller = fixture.call.caller;
    EXPECT_EQ(caller.LocalMode, c.local) << c.firstLine;
    EXPECT_EQ(caller.BaudRate, c.speed) << c.firstLine;
    // Row 24 shows "(" and the speed from its third column.
    EXPECT_EQ(fixture.LocalRow(24).substr(2, c.speed.size() + 1), "(" + c.speed) << c.firstLine;
    ASSERT_EQ(fixture.line.opens.size(), c.opened ? 1u : 0u) << c.firstLine;
    if (!c.opened)
      continue;
    EXPECT_EQ(fixture.line.opens[0].port, c.port) << c.firstLine;
    EXPECT_EQ(fixture.line.opens[0].irq, c.irq) << c.firstLine;
    EXPECT_EQ(fixture.line.opens[0].fossil, c.fossil) << c.firstLine;
  }
}

TEST_F(RemoteStartTest, TheDropFileIsFoundInAnotherCaseAndWrittenBackThere) {
  WriteConfiguration("Door.Sys");
  WriteDoorSys("door.sys", "COM1:");
  ASSERT_EQ(Start({"door.cfg", "/FD"}), std::nullopt);
  EXPECT_EQ(call.frame.DropFilePath, "Door.Sys");
  EXPECT_EQ(call.caller.UserName, "Maria Lindqvist");

  // The file is emptied so the check below sees only what the end writes.
  WriteFile("door.sys", "");
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); }), 0);
  // The end writes back to the lower-case name it found, never to the name in the configuration.
  EXPECT_NE(directory.Read("door.sys").find("Maria Lindqvist\r\n"), std::string::npos);
  EXPECT_FALSE(directory.Has("Door.Sys"));
  EXPECT_FALSE(directory.Has("DOOR.SYS"));
}

TEST_F(RemoteStartTest, AnUnknownDropFileNameEndsBeforeTheLineIsOpened) {
  struct Case {
    std::string path;
    std::string extraLine;
  };
  const std::vector<Case> cases = {
      {"/bbs/EXITINFO.BBS", ""},
      {"/bbs/door.sys.bak", ""},
  };
  for (const Case& c : cases) {
    CallFixture fixture;
    WriteConfiguration(c.path);
    // An unlisted name, even door.sys with a suffix, ends with 3 before any line is opened.
    EXPECT_EQ(EndingCode([&] { DoorStart(fixture.call, {"door.cfg", "/FD"}); }), 3) << c.path;
    EXPECT_EQ(fixture.LocalRow(2),
              "Configuration error!  You must specify the path to one of the following:");
    EXPECT_EQ(fixture.LocalRow(3), "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
    EXPECT_EQ(fixture.LocalRow(4), "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS.");
    EXPECT_EQ(fixture.LocalRow(5), c.extraLine) << c.path;
    EXPECT_EQ(fixture.console.bells, 1) << c.path;
    // The clock starts at 12:00, so the end came after a 3-second wait, with one bell.
    EXPECT_EQ(fixture.call.SecondsNow() - 12 * 3600, 3) << c.path;
    EXPECT_TRUE(fixture.line.opens.empty()) << c.path;
    EXPECT_EQ(fixture.line.sent, "") << c.path;
  }
}

TEST_F(RemoteStartTest, GtuserBbsTakesPortAndNodeFromTheConfigurationAndTheDoorsLineIsSeventh) {
  WriteConfiguration("/bbs/GTUSER.BBS", "0\r\n4\r\n2\r\n");
  // No GTUSER.BBS is written, so the start ends with 2; the port, node and attempt limit were
  // still taken from the configuration.
  EXPECT_EQ(Start({"door.cfg", "/FD"}), 2);
  EXPECT_EQ(call.caller.ComPort, 1);
  EXPECT_EQ(call.caller.NodeNumber, 4);
  EXPECT_EQ(call.frame.AttemptLimitText, "2");
}

TEST_F(RemoteStartTest, ConfigurationErrorsEndThroughTheErrorTrap) {
  struct Case {
    std::string configuration;  // empty: no file
    std::string logLine;
  };
  const std::vector<Case> cases = {
      {"", "Lintel: ERROR #  53  in Line 0  ON 06-15-2026 AT 12:00:02\r\n"},
      {"DOOR.SYS\nThe Orrery BBS\nErik\n",
       "Lintel: ERROR #  62  in Line 4  ON 06-15-2026 AT 12:00:02\r\n"},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory, so the log holds only that case's line.
    ScratchDirectory scratch;
    CallFixture fixture;
    if (!c.configuration.empty())
      WriteFile("door.cfg", c.configuration);
    EXPECT_EQ(EndingCode([&] { DoorStart(fixture.call, {"door.cfg", "/FD"}); }), 2);
    EXPECT_EQ(scratch.Read("LINTEL.ERR"), c.logLine);
    EXPECT_TRUE(fixture.line.opens.empty());
  }
}

TEST_F(RemoteStartTest, AMissingDropFileIsReportedLocallyAndLoggedAtLocation30) {
  WriteConfiguration("/nowhere/DOOR.SYS");
  // The drop file type is set from the name before the read fails; the error is logged at location
  // 30, and no line is opened.
  EXPECT_EQ(Start({"door.cfg", "/FD"}), 2);
  EXPECT_TRUE(console.EverShowed(std::string(19, ' ') + "Error reading System File!!"));
  EXPECT_EQ(directory.Read("LINTEL.ERR"),
            "Lintel: ERROR #  53  in Line 30  ON 06-15-2026 AT 12:00:05\r\n");
  EXPECT_EQ(call.caller.DropFileType, kDoorSys);
  EXPECT_TRUE(line.opens.empty());
  EXPECT_EQ(line.sent, "");
}

TEST_F(RemoteStartTest, ANumberTooWideInDoorSysStartsTheCallAtTheFieldsEnd) {
  std::vector<std::string> lines = DoorSysSampleLines();
  // 40000 is too wide, so the count is held at 32767 and no error is logged.
  lines[15] = "40000";  // times on
  WriteConfiguration("DOOR.SYS");
  WriteFile("DOOR.SYS", JoinedLines(lines, "\n"));
  EXPECT_EQ(Start({"door.cfg", "/FD"}), std::nullopt);
  EXPECT_FALSE(directory.Has("LINTEL.ERR"));
  EXPECT_EQ(call.caller.TimesOn, 32767);
}

TEST_F(RemoteStartTest, AStdioLineThatDoesNotAnswerEndsWithGoodbyeAndWriteBack) {
  WriteConfiguration("DOOR.SYS");
  WriteDoorSys("DOOR.SYS", "COM1:");
  // With no answer from the line, the start shows the fossil message both locally and remotely,
  // says goodbye and writes DOOR.SYS back.
  line.answer = 0;
  EXPECT_EQ(Start({"door.cfg", "/FD"}), 0);
  EXPECT_TRUE(console.EverShowed("Fossil driver not initialized!"));
  EXPECT_NE(line.sent.find("Fossil driver not initialized!"), std::string::npos);
  EXPECT_NE(line.sent.find("Thank you for using"), std::string::npos);
  // The ending takes at least 5 seconds of the call's clock.
  EXPECT_GE(call.SecondsNow() - 12 * 3600, 5);
  EXPECT_NE(directory.Read("DOOR.SYS").find("05-30-26\r\n"), std::string::npos);
}

}  // namespace
}  // namespace talvo::testing
