/*
 * Tests the reader and writer for the 18-line TRIBBS.SYS drop file, first as functions over bytes
 * and then through the frame's DoorStart and DoorEnd in a scratch directory. Read fills a record
 * that already holds a configured sysop name, using a fixed clock. Written checks that the writer
 * gives exactly 18 lines, each ended by CR LF. RoundTrip feeds one into the other. The cases cover
 * padding blanks, local-call speeds, Y/N flags, the sysop line, short files, odd bytes and numbers
 * too wide for their fields, then finding the file and the error path when it cannot be read.
 */
#include "dropfile/tribbs_sys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dropfile/text_file.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

// The reader takes the logon time from this clock, not from the file. That is why the first test
// expects 09:07 and minute 9*60+7 = 547.
const ClockTime kNow{2026, 6, 15, 9, 7, 42, 0};

// TRIBBS.SYS as a BBS leaves it for a caller on node 2, blanks where the BBS pads.
Lines SampleLines() {
  return {
      "88",                 // 1 record number
      "Maria Lindqvist",    // 2 name
      "SECRET ",            // 3 password
      "60",                 // 4 security
      "N",                  // 5 expert
      "Y",                  // 6 ANSI
      "45",                 // 7 minutes left
      "018-555-0142",       // 8 phone
      " Uppsala, Sweden ",  // 9 city
      "04/12/81",           // 10 birth date
      "2",                  // 11 node
      "1",                  // 12 port
      "57600",              // 13 speed
      "115200",             // 14 locked rate
      "Y",                  // 15 RTS/CTS
      "Y",                  // 16 error corrected
      "The Orrery BBS",     // 17 BBS name
      "Harald Dahl",        // 18 sysop
  };
}

std::string Sample() {
  return JoinedLines(SampleLines(), "\r\n");
}

// The sample with one line (numbered from 1) replaced.
std::string SampleWith(int number, const std::string& text) {
  Lines lines = SampleLines();
  lines[number - 1] = text;
  return JoinedLines(lines, "\r\n");
}

// A record as the configuration file leaves it before the reader runs.
CallerRecord Configured() {
  CallerRecord caller;
  caller.SysopFirstName = "Erik";
  caller.SysopLastName = "Sysop";
  caller.SysopName = "Erik Sysop";
  return caller;
}

CallerRecord Read(const std::string& bytes) {
  CallerRecord caller = Configured();
  ReadTribbsSys(bytes, caller, kNow);
  return caller;
}

Lines Written(const CallerRecord& caller) {
  const std::string bytes = WriteTribbsSys(caller);
  // LineCount alone would accept other line ends. Comparing DosText of the parsed lines with the
  // raw bytes also proves that every line ends with CR LF and that nothing follows the 18th.
  EXPECT_EQ(LineCount(bytes), 18u);
  EXPECT_EQ(DosText(TextLines(bytes, 18)), bytes) << "every line ended by CR LF";
  return TextLines(bytes, 18);
}

// Read and written back with the minutes left unchanged.
Lines RoundTrip(const std::string& bytes) {
  CallerRecord caller = Read(bytes);
  caller.TimeLeft = caller.MinutesLeft;
  return Written(caller);
}

TEST(TribbsSys, ReadsEveryLineAsWrittenAndTheSysopsName) {
  const CallerRecord c = Read(Sample());
  EXPECT_EQ(c.DropFileType, kTribbsSys);
  EXPECT_EQ(c.UserRecordNumber, 88);
  EXPECT_EQ(c.UserName, "Maria Lindqvist");
  EXPECT_EQ(c.FirstName, "Maria");
  EXPECT_EQ(c.UserPassword, "SECRET ");
  EXPECT_EQ(c.SecurityLevel, 60);
  EXPECT_EQ(c.ExpertMode, "N");
  EXPECT_TRUE(c.AnsiOn);
  EXPECT_FALSE(c.ColorOn);
  EXPECT_EQ(c.MinutesLeft, 45);
  EXPECT_EQ(c.HomePhone, "018-555-0142");
  EXPECT_EQ(c.UserCity, " Uppsala, Sweden ");
  EXPECT_EQ(c.BirthDate, "04/12/81");
  EXPECT_EQ(c.NodeNumber, 2);
  EXPECT_EQ(c.ComPort, 1);
  EXPECT_EQ(c.BaudRate, "57600");
  EXPECT_EQ(c.LockedRate, "115200");
  EXPECT_EQ(c.RtsCtsText, "Y");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.BbsNameLine, "The Orrery BBS");
  EXPECT_EQ(c.SysopName, "Harald Dahl");
  EXPECT_EQ(c.SysopFirstName, "Harald");
  EXPECT_EQ(c.SysopLastName, "Dahl");
  // The file has no lines for the screen flag, logon time, times on or last call date. The reader
  // sets them itself, the logon values from kNow.
  EXPECT_TRUE(c.ScreenOn);
  EXPECT_EQ(c.LogonTime, "09:07");
  EXPECT_EQ(c.LogonMinute, 9 * 60 + 7);
  EXPECT_EQ(c.TimesOn, 1);
  EXPECT_EQ(c.LastCallDate, "01-01-80");
}

TEST(TribbsSys, WritesThe18LinesBackWithTheMinutesLeftAndAnsiNow) {
  CallerRecord caller = Read(SampleWith(6, "N"));
  caller.TimeLeft = 38;
  caller.AnsiOn = true;  // the terminal answered the probe
  Lines expected = SampleLines();
  expected[6] = "38";
  EXPECT_EQ(Written(caller), expected);

  caller.AnsiOn = false;
  caller.ErrorCorrected = false;
  expected[5] = "N";
  expected[15] = "N";
  EXPECT_EQ(Written(caller), expected);
}

TEST(TribbsSys, LinesKeepTheirBlanksExceptExpertAnsiErrorCorrectionAndSysop) {
  Lines padded;
  // Every line gets one leading and two trailing blanks, and the lines are joined with LF only.
  for (const std::string& line : SampleLines()) padded.push_back(" " + line + "  ");
  const CallerRecord c = Read(JoinedLines(padded, "\n"));
  EXPECT_EQ(c.UserName, " Maria Lindqvist  ");
  EXPECT_EQ(c.UserPassword, " SECRET   ");
  EXPECT_EQ(c.BbsNameLine, " The Orrery BBS  ");
  EXPECT_EQ(c.RtsCtsText, " Y  ");
  EXPECT_EQ(c.SecurityLevel, 60);
  EXPECT_EQ(c.ExpertMode, "N");
  EXPECT_TRUE(c.AnsiOn);
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.SysopName, "Harald Dahl");
  // A name that starts with a blank has an empty part before it.
  EXPECT_EQ(c.FirstName, "");

  Lines expected = padded;
  for (const int number : {1, 4, 7, 11, 12}) expected[number - 1] = SampleLines()[number - 1];
  expected[4] = "N";
  expected[5] = "Y";
  expected[15] = "Y";
  expected[17] = "Harald Dahl";
  EXPECT_EQ(RoundTrip(JoinedLines(padded, "\n")), expected);
}

TEST(TribbsSys, OtherLineEndsAndTheEndOfFileMarkDoNotChangeWhatIsRead) {
  const std::string lf = JoinedLines(SampleLines(), "\n");
  // Each variant must round-trip to the same 18 lines: LF or CR ends, no end after the last line,
  // bytes after 0x1A, and a 19th line that the reader ignores.
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"LF", lf},
      {"LF, no last line end", lf.substr(0, lf.size() - 1)},
      {"CR", JoinedLines(SampleLines(), "\r")},
      {"Ctrl-Z, then junk", Sample() + "\x1a" + "Z\r\n"},
      {"a 19th line", Sample() + "extra\r\n"},
  };
  for (const auto& [name, bytes] : variants) EXPECT_EQ(RoundTrip(bytes), SampleLines()) << name;
}

TEST(TribbsSys, ASpeedOfZeroIsALocalCallAndTheLockedRateFollowsIt) {
  struct Case {
    std::string speed;
    std::string locked;
    std::string baudRate;
    std::string lockedRate;
    std::string writtenLocked;
  };
  // A speed of 0 reads as LOCAL, and a locked rate of 0 follows the speed, so 2400 with 0 reads a
  // locked rate of 2400. LOCAL is written back as 0. A speed of " 0" is compared as text, so it is
  // kept, and a locked 0 follows it.
  const std::vector<Case> cases = {
      {"0", "0", "LOCAL", "LOCAL", "0"},
      {"0", "38400", "LOCAL", "38400", "38400"},
      {"2400", "0", "2400", "2400", "2400"},
      {"2400", "19200", "2400", "19200", "19200"},
      {"2400", "LOCAL", "2400", "LOCAL", "0"},
      {" 0", "0", " 0", " 0", " 0"},  // taken as read: a blank is no local marker
  };
  for (const Case& c : cases) {
    Lines lines = SampleLines();
    lines[12] = c.speed;
    lines[13] = c.locked;
    const std::string bytes = JoinedLines(lines, "\r\n");
    const CallerRecord caller = Read(bytes);
    EXPECT_EQ(caller.BaudRate, c.baudRate) << c.speed << "/" << c.locked;
    EXPECT_EQ(caller.LockedRate, c.lockedRate) << c.speed << "/" << c.locked;
    const Lines written = RoundTrip(bytes);
    EXPECT_EQ(written[12], c.speed) << c.speed << "/" << c.locked;
    EXPECT_EQ(written[13], c.writtenLocked) << c.speed << "/" << c.locked;
  }
}

TEST(TribbsSys, ThePortIsTakenAsTheFileGivesIt) {
  // Ports such as 0 and 16 are kept as given. They are not taken to mean a local call, so the
  // speed stays 57600.
  for (const char* port : {"0", "16", "4"}) {
    const CallerRecord caller = Read(SampleWith(12, port));
    EXPECT_EQ(std::to_string(caller.ComPort), port);
    EXPECT_EQ(caller.BaudRate, "57600") << port;
    EXPECT_EQ(RoundTrip(SampleWith(12, port))[11], port);
  }
}

TEST(TribbsSys, OnlyAYWithBlanksAroundIsAFlagThatIsOn) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Y", true}, {"  Y ", true}, {"y", false}, {"Yes", false}, {"N", false}, {"", false},
  };
  for (const auto& [line, on] : cases) {
    EXPECT_EQ(Read(SampleWith(6, line)).AnsiOn, on) << line;
    EXPECT_EQ(Read(SampleWith(16, line)).ErrorCorrected, on) << line;
    EXPECT_EQ(RoundTrip(SampleWith(16, line))[15], on ? "Y" : "N") << line;
  }
}

TEST(TribbsSys, TheSysopLineReplacesTheConfiguredName) {
  struct Case {
    std::string line;
    std::string name;
    std::string first;
    std::string last;
  };
  // A one-word line still replaces the full name but keeps the configured first and last names,
  // and so does an empty line. With three words, the last name takes everything after the first
  // blank.
  const std::vector<Case> cases = {
      {"Harald Dahl", "Harald Dahl", "Harald", "Dahl"},
      {"  Anna Maria Berg ", "Anna Maria Berg", "Anna", "Maria Berg"},
      {"Harald", "Harald", "Erik", "Sysop"},
      {"", "", "Erik", "Sysop"},
  };
  for (const Case& c : cases) {
    const CallerRecord caller = Read(SampleWith(18, c.line));
    EXPECT_EQ(caller.SysopName, c.name) << c.line;
    EXPECT_EQ(caller.SysopFirstName, c.first) << c.line;
    EXPECT_EQ(caller.SysopLastName, c.last) << c.line;
    EXPECT_EQ(RoundTrip(SampleWith(18, c.line))[17], c.name) << c.line;
  }
}

TEST(TribbsSys, AShortFileReadsTheMissingLinesAsEmptyAndIsWrittenBackWith18) {
  const Lines lines = SampleLines();
  const Lines first7(lines.begin(), lines.begin() + 7);
  const CallerRecord caller = Read(JoinedLines(first7, "\r\n"));
  EXPECT_EQ(caller.NodeNumber, 0);
  EXPECT_EQ(caller.BaudRate, "");
  EXPECT_EQ(caller.SysopName, "");
  const Lines written = RoundTrip(JoinedLines(first7, "\r\n"));
  EXPECT_EQ(Lines(written.begin(), written.begin() + 7), first7);
  EXPECT_EQ(Lines(written.begin() + 7, written.end()),
            (Lines{"", "", "", "0", "0", "", "", "", "N", "", ""}));
}

TEST(TribbsSys, OddBytesInTextLinesAreKept) {
  // A NUL inside a line and a 100 KiB line must both pass through the read and the write byte for
  // byte.
  const std::string nul("A\0B", 3);
  const std::string longLine(100 * 1024, 'x');
  for (const std::string& text : {nul, longLine}) {
    EXPECT_EQ(Read(SampleWith(17, text)).BbsNameLine, text);
    EXPECT_EQ(RoundTrip(SampleWith(17, text))[16], text);
  }
}

TEST(TribbsSys, ANumberTooWideForItsFieldIsHeldAtItsEndAndWrittenBackAsRead) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "32768"}, {4, "2147483648"}, {7, "-32769"}, {11, "40000"}, {12, "99999"},
  };
  for (const auto& [number, text] : cases) {
    CallerRecord caller = Read(SampleWith(number, text));
    caller.TimeLeft = caller.MinutesLeft;
    EXPECT_EQ(Written(caller)[number - 1], text) << "line " << number;
  }
}

// The frame's side: DoorStart finds and reads the file, DoorEnd writes it back.
class TribbsSysFile : public ::testing::Test, public CallFixture {
 protected:
  static void WriteFile(const std::string& name, const std::string& bytes) {
    // Binary mode writes CR LF bytes exactly as given.
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // Tests write and read relative names, and this directory reads them back, so it serves as the
  // working directory while a test runs.
  ScratchDirectory directory;
};

TEST_F(TribbsSysFile, ReplacesTheConfiguredSysopAndIsWrittenBackWhereItWasFound) {
  WriteFile("door.cfg", "./TRIBBS.SYS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n");
  WriteFile("tribbs.sys", Sample());
  DoorStart(call, {"door.cfg", "/FD"});
  EXPECT_EQ(call.caller.DropFileType, kTribbsSys);
  EXPECT_EQ(call.caller.SysopName, "Harald Dahl");
  EXPECT_EQ(call.caller.SysopFirstName, "Harald");
  EXPECT_EQ(call.caller.SysopLastName, "Dahl");
  EXPECT_EQ(line.opens.size(), 1u);

  call.caller.TimeLeft = 30;
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); }), 0);
  Lines expected = SampleLines();
  expected[6] = "30";
  EXPECT_EQ(directory.Read("tribbs.sys"), JoinedLines(expected, "\r\n"));
}

TEST_F(TribbsSysFile, AFileThatCannotBeReadEndsThroughTheErrorTrapAtLocation73) {
  struct Case {
    const char* what;
    std::string logStart;
  };
  // A missing file gives error 53 and a directory in its place gives 75. Both are logged at
  // location 73 and end the call with code 2 before any port is opened.
  const std::vector<Case> cases = {
      {"missing", "Lintel: ERROR #  53  in Line 73  ON "},
      {"directory", "Lintel: ERROR #  75  in Line 73  ON "},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory and fixture, so the directory made for the second case
    // cannot affect the first.
    ScratchDirectory scratch;
    CallFixture fixture;
    if (std::string(c.what) == "directory")
      std::filesystem::create_directory("TRIBBS.SYS");
    WriteFile("door.cfg", "TRIBBS.SYS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n");
    EXPECT_EQ(EndingCode([&] { DoorStart(fixture.call, {"door.cfg", "/FD"}); }), 2) << c.what;
    EXPECT_EQ(scratch.Read("LINTEL.ERR").rfind(c.logStart, 0), 0u) << scratch.Read("LINTEL.ERR");
    EXPECT_TRUE(fixture.line.opens.empty()) << c.what;
  }
}

}  // namespace
}  // namespace talvo::testing
