#include "dropfile/sfdoors_dat.h"

#include <gtest/gtest.h>

#include <algorithm>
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

const ClockTime kNow{2026, 6, 15, 9, 7, 42, 0};

// SFDOORS.DAT as a BBS leaves it for a caller on node 3, all 33 lines.
Lines SampleLines() {
  // Lines with no name after their number are not interpreted; the reader keeps them in
  // SfDoorsLineN fields and the writer puts them back unchanged.
  return {
      "17",              // 1 record number
      "ALICE WARD",      // 2 name
      "ORRERY",          // 3 password
      "ALICE",           // 4 first name
      "14400",           // 5 speed
      "2",               // 6 port
      "59",              // 7 minutes left
      "4096",            // 8
      "C:\\SF\\",        // 9
      "TRUE",            // 10 ANSI
      "110",             // 11 security
      "12",              // 12 uploads
      "84",              // 13 downloads
      "90",              // 14 minutes allowed
      "30600",           // 15 logon, seconds after midnight
      "70000",           // 16
      "FALSE",           // 17
      "TRUE",            // 18
      "N",               // 19
      "",                // 20
      "TRUE",            // 21 error corrected
      "FALSE",           // 22
      "1,2,5",           // 23
      "3",               // 24 node
      "100000",          // 25
      "2",               // 26 files today
      "2048",            // 27 K a day
      "320",             // 28 K today
      "1450",            // 29 K up
      "9875",            // 30 K down
      "555-0142",        // 31 phone
      "Bergen, Norway",  // 32 city
      "X",               // 33
  };
}

std::string Sample() {
  // JoinedLines ends every line with the separator, the last one included, so the sample is 33 CR
  // LF-terminated lines.
  return JoinedLines(SampleLines(), "\r\n");
}

// The sample with one line (numbered from 1) replaced.
std::string SampleWith(int number, const std::string& text) {
  Lines lines = SampleLines();
  // number counts from 1 like the field comments, so SampleWith(5, ...) replaces index 4, the
  // speed.
  lines[number - 1] = text;
  return JoinedLines(lines, "\r\n");
}

CallerRecord Read(const std::string& bytes) {
  CallerRecord caller;
  // Whatever ReadSfdoorsDat returns is ignored; only the filled record is checked.
  ReadSfdoorsDat(bytes, caller, kNow);
  return caller;
}

// The lines the writer produces; every line must end in CR LF.
Lines Written(const CallerRecord& caller) {
  const std::string bytes = WriteSfdoorsDat(caller);
  // The last two bytes must be CR LF, so even the final line is terminated.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Matching LineCount against the number of LF bytes shows that no line ends in a bare CR and
  // nothing trails the last line end.
  EXPECT_EQ(LineCount(bytes), static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  return TextLines(bytes, LineCount(bytes));
}

// Read and written back with the minutes left unchanged.
Lines RoundTrip(const std::string& bytes) {
  CallerRecord caller = Read(bytes);
  caller.TimeLeft = caller.MinutesLeft;
  return Written(caller);
}

TEST(SfdoorsDat, ReadsEveryLineAndDatesTheCallToday) {
  const CallerRecord c = Read(Sample());
  EXPECT_EQ(c.DropFileType, kSfdoorsDat);
  EXPECT_EQ(c.UserRecordNumber, 17);
  EXPECT_EQ(c.UserName, "ALICE WARD");
  EXPECT_EQ(c.UserPassword, "ORRERY");
  EXPECT_EQ(c.FirstName, "ALICE");
  EXPECT_EQ(c.BaudRate, "14400");
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.MinutesLeft, 59);
  EXPECT_EQ(c.SfDoorsLine8, 4096);
  EXPECT_EQ(c.SfDoorsLine9, "C:\\SF\\");
  EXPECT_EQ(c.SfDoorsLine10, "TRUE");
  // ColorOn has no line of its own; it follows the same line-10 test as AnsiOn.
  EXPECT_TRUE(c.AnsiOn);
  EXPECT_TRUE(c.ColorOn);
  EXPECT_EQ(c.SecurityLevel, 110);
  EXPECT_EQ(c.Uploads, 12);
  EXPECT_EQ(c.Downloads, 84);
  EXPECT_EQ(c.TimeAllowed, 90);
  EXPECT_EQ(c.SfDoorsLine15, 30600);
  EXPECT_EQ(c.SfDoorsLine16, 70000);
  EXPECT_EQ(c.SfDoorsLine17, "FALSE");
  EXPECT_EQ(c.SfDoorsLine18, "TRUE");
  EXPECT_EQ(c.SfDoorsLine19, "N");
  EXPECT_EQ(c.SfDoorsLine20, "");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.SfDoorsLine22, "FALSE");
  EXPECT_EQ(c.SfDoorsLine23, "1,2,5");
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_EQ(c.SfDoorsLine25, 100000);
  EXPECT_EQ(c.FilesToday, 2);
  EXPECT_EQ(c.MaxDailyDownloadK, 2048);
  EXPECT_EQ(c.DailyDownloadK, 320);
  EXPECT_EQ(c.UploadK, 1450);
  EXPECT_EQ(c.DownloadK, 9875);
  EXPECT_EQ(c.HomePhone, "555-0142");
  EXPECT_EQ(c.UserCity, "Bergen, Norway");
  EXPECT_EQ(c.SfDoorsLine33, "X");
  // The call is dated by the clock, except the logon time shown, which is the file's.
  EXPECT_TRUE(c.ScreenOn);
  EXPECT_EQ(c.LastCallDate, "06-15-26");
  EXPECT_EQ(c.TimesOn, 1);
  EXPECT_EQ(c.LogonTime, "8:30");
  // Taken from kNow, not from the file.
  EXPECT_EQ(c.LogonMinute, 9 * 60 + 7);
}

TEST(SfdoorsDat, WritesEveryLineBackWithTheMinutesLeftNow) {
  CallerRecord caller = Read(Sample());
  caller.TimeLeft = 50;
  caller.SecurityLevel = 20;
  Lines expected = SampleLines();
  expected[6] = "50";
  expected[10] = "20";
  EXPECT_EQ(Written(caller), expected);
}

TEST(SfdoorsDat, LineEndsBlanksAndTheEndOfFileMarkDoNotChangeWhatIsRead) {
  const Lines lines = SampleLines();
  Lines padded;
  for (const std::string& line : lines) padded.push_back("  " + line + " ");
  const std::string lf = JoinedLines(lines, "\n");
  // Each variant must yield the same 33 lines: LF or lone CR line ends, a missing final line end,
  // bytes after a Ctrl-Z (0x1A), a line past the 33rd and blanks around values are all accepted.
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"LF", lf},
      {"LF, no last line end", lf.substr(0, lf.size() - 1)},
      {"CR", JoinedLines(lines, "\r")},
      {"Ctrl-Z, then junk", Sample() + "\x1a" + "99\r\n"},
      {"a 34th line", Sample() + "extra\r\n"},
      {"blanks around", JoinedLines(padded, "\r\n")},
  };
  for (const auto& [name, bytes] : variants) EXPECT_EQ(RoundTrip(bytes), lines) << name;
}

TEST(SfdoorsDat, ASpeedThatReadsAsZeroMakesTheCallLocalAndIsWrittenBackAsZero) {
  // A speed counts as local when it reads as the number 0: empty, 0, a word such as LOCAL, or 0.4.
  // Any other text is kept as it stands, even 2400 baud, and written back verbatim, while a local
  // call writes 0.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", "LOCAL"},   {"", "LOCAL"},      {"LOCAL", "LOCAL"},
      {"0.4", "LOCAL"}, {"14400", "14400"}, {"2400 baud", "2400 baud"},
      {"300", "300"},
  };
  for (const auto& [line, baudRate] : cases) {
    const CallerRecord caller = Read(SampleWith(5, line));
    EXPECT_EQ(caller.BaudRate, baudRate) << line;
    EXPECT_EQ(RoundTrip(SampleWith(5, line))[4], baudRate == "LOCAL" ? "0" : line) << line;
  }
}

// The port is taken as it stands: a speed makes a call remote, the port number does not.
TEST(SfdoorsDat, ThePortIsNotCheckedAndNeverMakesTheCallLocal) {
  // 0, 16 and -1 are all kept as numbers and written back, and BaudRate stays 14400, so the call
  // stays remote.
  for (const char* port : {"0", "16", "-1"}) {
    const CallerRecord caller = Read(SampleWith(6, port));
    EXPECT_EQ(std::to_string(caller.ComPort), port);
    EXPECT_EQ(caller.BaudRate, "14400") << port;
    EXPECT_EQ(RoundTrip(SampleWith(6, port))[5], port);
  }
}

TEST(SfdoorsDat, OnlyTheWordTrueInAnyCaseTurnsAnsiOnAndLine10IsWrittenAsRead) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"TRUE", true}, {"true", true}, {"True", true}, {"FALSE", false},
      {"T", false},   {"YES", false}, {"", false},    {"TRUE1", false},
  };
  for (const auto& [line, on] : cases) {
    const CallerRecord caller = Read(SampleWith(10, line));
    EXPECT_EQ(caller.AnsiOn, on) << line;
    EXPECT_EQ(caller.ColorOn, on) << line;
    EXPECT_EQ(RoundTrip(SampleWith(10, line))[9], line);
  }
}

TEST(SfdoorsDat, ErrorCorrectionIsWrittenBackAsTrueOrFalseInCapitals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"True", "TRUE"}, {"true", "TRUE"}, {"TRUE", "TRUE"}, {"false", "FALSE"},
      {"Y", "FALSE"},   {"-1", "FALSE"},  {"", "FALSE"},    {" TRUE ", "TRUE"},
  };
  for (const auto& [line, written] : cases) {
    EXPECT_EQ(Read(SampleWith(21, line)).ErrorCorrected, written == "TRUE") << line;
    EXPECT_EQ(RoundTrip(SampleWith(21, line))[20], written) << line;
  }
}

TEST(SfdoorsDat, TheLogonSecondsGiveHoursAndMinutesWithoutLeadingZeros) {
  // Hours are seconds / 3600 and minutes the remainder / 60, neither zero-padded: 3723 gives 1
  // hour and 123 seconds, so 1:2; 59 seconds is 0:0; an empty line reads as 0 and is written as 0.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"3723", "1:2"},    {"29100", "8:5"}, {"30600", "8:30"}, {"0", "0:0"},
      {"86399", "23:59"}, {"", "0:0"},      {"59", "0:0"},
  };
  for (const auto& [line, logonTime] : cases) {
    const CallerRecord caller = Read(SampleWith(15, line));
    EXPECT_EQ(caller.LogonTime, logonTime) << line;
    EXPECT_EQ(caller.LogonMinute, 9 * 60 + 7) << line;
    EXPECT_EQ(RoundTrip(SampleWith(15, line))[14], line.empty() ? "0" : line);
  }
}

TEST(SfdoorsDat, AFileWithout33LinesIsWrittenBackWith32) {
  const Lines lines = SampleLines();
  const Lines first32(lines.begin(), lines.begin() + 32);
  EXPECT_EQ(RoundTrip(JoinedLines(first32, "\r\n")), first32);
  EXPECT_EQ(RoundTrip(SampleWith(33, "  ")), first32);

  // Ten lines: the rest reads as empty or 0 and is written so.
  const Lines first10(lines.begin(), lines.begin() + 10);
  const Lines written = RoundTrip(JoinedLines(first10, "\n"));
  ASSERT_EQ(written.size(), 32u);
  EXPECT_EQ(Lines(written.begin(), written.begin() + 10), first10);
  EXPECT_EQ(written[13], "0");
  EXPECT_EQ(written[20], "FALSE");
  EXPECT_EQ(written[23], "0");
  EXPECT_EQ(written[31], "");
}

TEST(SfdoorsDat, OddBytesInTextLinesAreKept) {
  // A NUL inside the line, a 100 KiB line and bytes above 127 all pass through the city field
  // unchanged.
  const std::string nul("A\0B", 3);
  const std::string longLine(100 * 1024, 'x');
  for (const std::string& text : {nul, longLine, std::string("\x8e\x99\xe1")}) {
    const CallerRecord caller = Read(SampleWith(32, text));
    EXPECT_EQ(caller.UserCity, text);
    EXPECT_EQ(RoundTrip(SampleWith(32, text))[31], text);
  }
}

TEST(SfdoorsDat, ANumberTooWideForItsFieldIsHeldAtItsEndAndWrittenBackAsRead) {
  // Each pair is a line number and a text outside the signed 16- or 32-bit range; however the
  // reader holds the value, the writer must reproduce the exact text.
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "32768"},  {6, "99999"},       {7, "-32769"}, {8, "2147483648"},
      {14, "40000"}, {15, "3000000000"}, {24, "65536"}, {25, "4294967295"}, {30, "-2147483649"},
  };
  for (const auto& [number, text] : cases) {
    CallerRecord caller = Read(SampleWith(number, text));
    caller.TimeLeft = caller.MinutesLeft;
    EXPECT_EQ(Written(caller)[number - 1], text) << "line " << number;
  }
}

// The frame's side: DoorStart finds and reads the file, DoorEnd writes it back.
class SfdoorsDatFile : public ::testing::Test, public CallFixture {
 protected:
  static void WriteFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the CR LF bytes as given on every platform.
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // The exit code the start ended with, or nothing when the call started.
  std::optional<int> Start(const std::string& dropFilePath) {
    // The first line names the drop file; the next lines are the BBS name and the sysop's first
    // and last names, which end up joined in SysopName.
    WriteFile("door.cfg", dropFilePath + "\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n");
    try {
      // DoorStart reports an ending by throwing CallEnded; returning normally means the call
      // started.
      DoorStart(call, {"door.cfg", "/FD"});
    } catch (const CallEnded& end) {
      return end.exitCode;
    }
    return std::nullopt;
  }

  // The tests use bare file names and read results back through directory, so each test works
  // inside this scratch directory.
  ScratchDirectory directory;
};

TEST_F(SfdoorsDatFile, IsFoundInAnotherCaseAndWrittenBackThereWithTheMinutesLeft) {
  // The file on disk is lower-case while door.cfg names it in capitals.
  WriteFile("sfdoors.dat", Sample());
  ASSERT_EQ(Start("SFDOORS.DAT"), std::nullopt);
  EXPECT_EQ(call.caller.DropFileType, kSfdoorsDat);
  EXPECT_EQ(call.caller.UserName, "ALICE WARD");
  EXPECT_EQ(call.caller.SysopName, "Erik Sysop");
  EXPECT_FALSE(call.caller.LocalMode);
  EXPECT_EQ(line.opens.size(), 1u);

  call.caller.TimeLeft = 40;
  // DoorEnd ends with exit code 0 and rewrites the file where it was found: the lower-case name
  // holds the new bytes and no capitalised copy appears.
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); }), 0);
  Lines expected = SampleLines();
  expected[6] = "40";
  EXPECT_EQ(directory.Read("sfdoors.dat"), JoinedLines(expected, "\r\n"));
  EXPECT_FALSE(directory.Has("SFDOORS.DAT"));
}

TEST_F(SfdoorsDatFile, AFileThatCannotBeReadEndsThroughTheErrorTrapAtLocation120) {
  struct Case {
    const char* what;
    std::string logStart;
  };
  // A missing file logs error 53 and a directory in its place error 75, both at location 120.
  const std::vector<Case> cases = {
      {"missing", "Lintel: ERROR #  53  in Line 120  ON "},
      {"directory", "Lintel: ERROR #  75  in Line 120  ON "},
  };
  for (const Case& c : cases) {
    // A fresh scratch directory and fixture for each case keep the previous case's directory and
    // log out of this one.
    ScratchDirectory scratch;
    CallFixture fixture;
    if (std::string(c.what) == "directory")
      std::filesystem::create_directory("SFDOORS.DAT");
    WriteFile("door.cfg", "SFDOORS.DAT\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n");
    // An unreadable drop file ends the start with exit code 2.
    EXPECT_EQ(EndingCode([&] { DoorStart(fixture.call, {"door.cfg", "/FD"}); }), 2) << c.what;
    // rfind at position 0 returns 0 only when LINTEL.ERR begins with the expected prefix.
    EXPECT_EQ(scratch.Read("LINTEL.ERR").rfind(c.logStart, 0), 0u) << scratch.Read("LINTEL.ERR");
    // The line is never opened when the drop file fails.
    EXPECT_TRUE(fixture.line.opens.empty()) << c.what;
  }
}

}  // namespace
}  // namespace talvo::testing
