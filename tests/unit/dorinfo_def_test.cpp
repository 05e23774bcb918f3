/*
 * Tests DORINFOn.DEF reading and writing. ReadDorinfoDef fills a CallerRecord from the file's
 * bytes, its path and the clock time, and WriteDorinfoDef writes the record back. Fields the
 * format has no line for are filled from the path, the clock or fixed values. The DorinfoDefFile
 * fixture at the end runs DoorStart with a configuration file naming the drop file. It checks what
 * happens when that file is missing, is a directory, or exists under a name in another case.
 */
#include "dropfile/dorinfo_def.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dropfile/text_file.h"
#include "frame/door_start.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

const ClockTime kNow{2026, 6, 15, 9, 7, 42, 0};
// The digit after DORINFO in this name is where the node number 3 comes from.
const char kPath[] = "/bbs/node3/DORINFO3.DEF";

// DORINFO3.DEF as a BBS leaves it for a caller on COM2.
Lines SampleLines() {
  return {
      "The Orrery BBS",   // 1 BBS name
      "Erik",             // 2 sysop's first name
      "Sysop",            // 3 sysop's last name
      "COM2",             // 4 port
      "2400 BAUD,N,8,1",  // 5 speed
      "0",                // 6 network
      "MARIA",            // 7 first name
      "LINDQVIST",        // 8 last name
      "Uppsala, Sweden",  // 9 city
      "1",                // 10 graphics
      "100",              // 11 security
      "45",               // 12 minutes left
      "-1",               // 13
  };
}

// number counts from 1, as in the line comments of SampleLines.
std::string SampleWith(int number, const std::string& text) {
  Lines lines = SampleLines();
  lines[number - 1] = text;
  return JoinedLines(lines, "\r\n");
}

CallerRecord Read(const std::string& bytes, const std::string& path = kPath) {
  CallerRecord caller;
  ReadDorinfoDef(bytes, path, caller, kNow);
  return caller;
}

// Besides splitting, this checks that the bytes end with CR LF and that rejoining the lines with
// CR LF gives the same bytes, so no line ends differently.
Lines WrittenLines(const CallerRecord& caller) {
  const std::string bytes = WriteDorinfoDef(caller);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  Lines lines = TextLines(bytes, LineCount(bytes));
  EXPECT_EQ(JoinedLines(lines, "\r\n"), bytes) << "every line ends with CR LF";
  return lines;
}

TEST(DorinfoDef, ReadsEveryLineAndSuppliesWhatTheFormatLacks) {
  const CallerRecord c = Read(JoinedLines(SampleLines(), "\r\n"));
  EXPECT_EQ(c.DropFileType, kDorinfoDef);
  EXPECT_EQ(c.BbsNameLine, "The Orrery BBS");
  EXPECT_EQ(c.DorinfoSysopFirst, "Erik");
  EXPECT_EQ(c.DorinfoSysopLast, "Sysop");
  EXPECT_EQ(c.ComPortText, "COM2");
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_FALSE(c.LocalMode);
  EXPECT_EQ(c.DorinfoSpeedLine, "2400 BAUD,N,8,1");
  EXPECT_EQ(c.BaudRate, "2400");
  EXPECT_EQ(c.LockedRate, "2400");
  EXPECT_EQ(c.DorinfoLine6, "0");
  EXPECT_EQ(c.FirstName, "MARIA");
  EXPECT_EQ(c.LastName, "LINDQVIST");
  EXPECT_EQ(c.UserName, "MARIA LINDQVIST");
  EXPECT_EQ(c.UserCity, "Uppsala, Sweden");
  EXPECT_EQ(c.GraphicsText, "1");
  EXPECT_TRUE(c.ColorOn);
  EXPECT_EQ(c.SecurityLevel, 100);
  EXPECT_EQ(c.MinutesLeft, 45);
  EXPECT_EQ(c.DorinfoLine13, "-1");
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_TRUE(c.ScreenOn);
  EXPECT_EQ(c.LogonTime, "09:07");
  EXPECT_EQ(c.LogonMinute, 9 * 60 + 7);
  EXPECT_EQ(c.TimesOn, 1);
  EXPECT_EQ(c.LastCallDate, "01-01-80");
}

TEST(DorinfoDef, WritesTheLinesBackWithSecurityAndMinutesLeftAfterOneBlank) {
  CallerRecord caller = Read(JoinedLines(SampleLines(), "\r\n"));
  caller.TimeLeft = 38;
  caller.SecurityLevel = 20;
  Lines expected = SampleLines();
  expected[10] = " 20";
  expected[11] = " 38";
  EXPECT_EQ(WrittenLines(caller), expected);

  // A negative number is written without the blank, its minus sign taking that place, while 0
  // still gets it; the BBS name is trimmed on write.
  caller.SecurityLevel = -5;
  caller.TimeLeft = 0;
  caller.BbsNameLine = "  The Orrery BBS ";
  const Lines written = WrittenLines(caller);
  EXPECT_EQ(written[0], "The Orrery BBS");
  EXPECT_EQ(written[10], "-5");
  EXPECT_EQ(written[11], " 0");
}

TEST(DorinfoDef, LineEndsBlanksExtraLinesAndTheEndOfFileMarkDoNotChangeWhatIsRead) {
  const Lines lines = SampleLines();
  Lines padded;
  for (const std::string& line : lines) padded.push_back("  " + line + "  ");
  const std::string crlf = JoinedLines(lines, "\r\n");
  // A fourteenth line is ignored like anything after a Ctrl-Z, and blanks around lines are
  // trimmed.
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"LF", JoinedLines(lines, "\n")},
      {"CR, no last line end", crlf.substr(0, crlf.size() - 2)},
      {"Ctrl-Z, then junk", crlf + "\x1a" + "COM9\r\n"},
      {"blanks around", JoinedLines(padded, "\r\n")},
      {"a fourteenth line", crlf + "BEYOND\r\n"},
  };
  const std::string expected = WriteDorinfoDef(Read(crlf));
  for (const auto& [name, bytes] : variants)
    EXPECT_EQ(WriteDorinfoDef(Read(bytes)), expected) << name;
}

TEST(DorinfoDef, AFileWithoutLineThirteenIsWrittenBackWithTwelveLines) {
  const Lines lines = SampleLines();
  // A file of twelve lines is written back with twelve, with no empty thirteenth line added.
  const Lines twelve(lines.begin(), lines.begin() + 12);
  CallerRecord caller = Read(JoinedLines(twelve, "\r\n"));
  caller.TimeLeft = 45;
  Lines expected = twelve;
  expected[10] = " 100";
  expected[11] = " 45";
  EXPECT_EQ(WrittenLines(caller), expected);
}

TEST(DorinfoDef, APortOutsideOneToFifteenMakesTheCallLocalAndIsWrittenBackAsCom0) {
  struct Case {
    std::string line4;
    int16_t port;
    std::string writtenLine4;
  };
  const std::vector<Case> cases = {
      {"COM0", 0, "COM0"},  {"COM16", 0, "COM0"}, {"", 0, "COM0"},        {"LOCAL", 0, "COM0"},
      {"COM-1", 0, "COM0"}, {"COM1", 1, "COM1"},  {"COM15", 15, "COM15"}, {"com3", 3, "com3"},
  };
  for (const Case& c : cases) {
    const CallerRecord caller = Read(SampleWith(4, c.line4));
    const bool local = c.port == 0;
    EXPECT_EQ(caller.ComPort, c.port) << c.line4;
    EXPECT_EQ(caller.LocalMode, local) << c.line4;
    EXPECT_EQ(caller.BaudRate, local ? "LOCAL" : "2400") << c.line4;
    EXPECT_EQ(caller.LockedRate, caller.BaudRate) << c.line4;
    const Lines written = WrittenLines(caller);
    EXPECT_EQ(written[3], c.writtenLine4) << c.line4;
    EXPECT_EQ(written[4], "2400 BAUD,N,8,1") << c.line4;
  }
}

TEST(DorinfoDef, ACallLocalAtTheEndOrServedDespiteTheFileGoesBackAsCom0) {
  CallerRecord carrierGone = Read(JoinedLines(SampleLines(), "\r\n"));
  carrierGone.LocalMode = true;
  EXPECT_EQ(WrittenLines(carrierGone)[3], "COM0");
  CallerRecord servedOnStdio = Read(SampleWith(4, "COM16"));
  servedOnStdio.LocalMode = false;
  EXPECT_EQ(WrittenLines(servedOnStdio)[3], "COM0");
}

TEST(DorinfoDef, TheSpeedIsThePartOfLineFiveBeforeItsFirstBlank) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"19200 BAUD,N,8,1", "19200"},
      {"38400", ""},
      {"", ""},
      {"  9600  BAUD ", "9600"},
  };
  for (const auto& [line5, baudRate] : cases) {
    const CallerRecord caller = Read(SampleWith(5, line5));
    EXPECT_EQ(caller.BaudRate, baudRate) << line5;
    EXPECT_EQ(caller.LockedRate, baudRate) << line5;
    EXPECT_EQ(WrittenLines(caller)[4], TrimBlanks(line5)) << line5;
  }
}

TEST(DorinfoDef, TheNodeIsTheDigitAfterDorinfoInTheName) {
  const std::vector<std::pair<std::string, int16_t>> cases = {
      {"/bbs/DORINFO3.DEF", 3}, {"/bbs/DORINFOB.DEF", 1}, {"/bbs/dorinfo9.def", 9},
      {"DORINFO1.DEF", 1},      {"/bbs/DORINFO0.DEF", 1}, {"/bbs/DORINFO.DEF", 1},
      {"DORINFO", 1},
  };
  for (const auto& [path, node] : cases)
    EXPECT_EQ(Read(JoinedLines(SampleLines(), "\r\n"), path).NodeNumber, node) << path;
}

TEST(DorinfoDef, OnlyAZeroInLineTenTurnsColourOff) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"0", false}, {"  0", false}, {"1", true}, {"2", true}, {"", true}, {"00", true},
  };
  for (const auto& [line10, colour] : cases)
    EXPECT_EQ(Read(SampleWith(10, line10)).ColorOn, colour) << line10;
}

TEST(DorinfoDef, ANumberTooWideForItsFieldIsHeldAtItsEndAndWrittenBackAsRead) {
  const std::vector<std::pair<int, std::string>> cases = {
      {11, "3000000000"},
      {12, "32768"},
      {12, "-40000"},
  };
  for (const auto& [number, text] : cases) {
    CallerRecord caller = Read(SampleWith(number, text));
    caller.TimeLeft = caller.MinutesLeft;
    EXPECT_EQ(WrittenLines(caller)[number - 1], text) << "line " << number;
  }
}

// The frame around the reader: the file is looked for under the configured name.
struct DorinfoDefFile : ::testing::Test {
  // The first line of door.cfg names the drop file, followed by the BBS and sysop name lines.
  // CallEnded{-2} is thrown only if DoorStart returns, so -2 marks a start that did not end the
  // call.
  int Start(const std::string& configuredPath) {
    std::ofstream("door.cfg", std::ios::binary)
        << configuredPath << "\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    return EndingCode([&] {
      DoorStart(fixture.call, {"door.cfg", "/FD"});
      throw CallEnded{-2};  // started
    });
  }

  // Members are built in declaration order, so the scratch directory exists before the fixture is
  // built.
  ScratchDirectory directory;
  CallFixture fixture;
};

TEST_F(DorinfoDefFile, AMissingFileEndsThroughTheErrorTrapAtForty) {
  EXPECT_EQ(Start("DORINFO2.DEF"), 2);
  EXPECT_TRUE(fixture.console.EverShowed("Error reading System File!!"));
  EXPECT_EQ(directory.Read("LINTEL.ERR").rfind("Lintel: ERROR #  53  in Line 40  ON ", 0), 0u);
}

TEST_F(DorinfoDefFile, ADirectoryInPlaceOfTheFileEndsThroughTheErrorTrap) {
  std::filesystem::create_directory("DORINFO2.DEF");
  // A directory under the drop file's name also ends through the trap, before any caller field is
  // read.
  EXPECT_EQ(Start("DORINFO2.DEF"), 2);
  EXPECT_TRUE(directory.Has("LINTEL.ERR"));
  EXPECT_EQ(fixture.call.caller.UserName, "");
}

TEST_F(DorinfoDefFile, IsFoundInAnotherCaseAndTakesTheNodeFromTheConfiguredName) {
  // Written in lower case with LF endings. The upper-case configured name still finds it, the node
  // comes from that name, and DropFileFound records the name actually on disk.
  std::ofstream("dorinfo5.def", std::ios::binary) << JoinedLines(SampleLines(), "\n");
  EXPECT_EQ(Start("DORINFO5.DEF"), -2);
  EXPECT_EQ(fixture.call.caller.NodeNumber, 5);
  EXPECT_EQ(fixture.call.caller.UserName, "MARIA LINDQVIST");
  EXPECT_EQ(fixture.call.frame.DropFileFound, "dorinfo5.def");
}

}  // namespace
}  // namespace talvo::testing
