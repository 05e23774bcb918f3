/*
 * Tests the CALLINFO.BBS reader and writer. A 36-line sample is read into a CallerRecord with
 * ReadCallinfoBbs and written back with WriteCallinfoBbs, and most tests change a single line
 * through SampleWith. WrittenLines also checks that every written line ends in CR LF. The
 * tolerance test compares the written text, not record fields, against what the plain CR LF sample
 * produces. The last two tests run DoorStart in a scratch directory whose door.cfg names
 * CALLINFO.BBS, and take the ending code from EndingCode.
 */
#include "dropfile/callinfo_bbs.h"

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

// CALLINFO.BBS with all 36 lines, for a caller at 9600 on COM2 of node 4.
Lines SampleLines() {
  // Lines without a label here are kept verbatim in CallInfoLineN fields, as ReadsEveryLine
  // checks, and the speed code 3 reads as 9600.
  return {
      "MARIA LINDQVIST",  // 1 name
      "3",                // 2 speed code
      "Uppsala, Sweden",  // 3 city
      "60",               // 4 security
      "45",               // 5 minutes left
      "COLOR",            // 6 graphics
      "SECRET",           // 7 password
      "88",               // 8 record number
      "7",                // 9 minutes used
      "1",                // 10
      "11:53  06/15/26",  // 11 logon time and date
      "1,2,7",            // 12 conferences
      "2",                // 13 files today
      "8192",             // 14 K a day
      "512",              // 15 K today
      "100000",           // 16
      "018-555-0142",     // 17 home phone
      "12/24/94 20:14",   // 18 last call
      "N",                // 19 expert
      "Z",                // 20 protocol
      "05/29/26",         // 21 last scan
      "132",              // 22 times on
      "24",               // 23 page length
      "0",                // 24
      "14",               // 25 uploads
      "203",              // 26 downloads
      "8  N 1",           // 27
      "REMOTE",           // 28
      "COM2",             // 29 port
      "04/12/81",         // 30 birth date
      "38400",            // 31 locked rate
      "FALSE",            // 32
      "V42BIS/MNP",       // 33
      "3",                // 34
      "4",                // 35 node
      "0",                // 36
  };
}

std::string Joined(const Lines& lines) {
  return JoinedLines(lines, "\r\n");
}

// number counts from 1, as the file's lines do: SampleWith(2, "5") replaces the speed code held at
// index 1.
std::string SampleWith(int number, const std::string& text) {
  Lines lines = SampleLines();
  lines[number - 1] = text;
  return Joined(lines);
}

CallerRecord Read(const std::string& bytes) {
  CallerRecord caller;
  ReadCallinfoBbs(bytes, caller);
  return caller;
}

// TextLines splits the output into LineCount lines, and rejoining them with CR LF must give back
// the exact bytes, so a missing or different line end fails here.
Lines WrittenLines(const CallerRecord& caller) {
  const std::string bytes = WriteCallinfoBbs(caller);
  Lines lines = TextLines(bytes, LineCount(bytes));
  EXPECT_EQ(Joined(lines), bytes) << "every line ends with CR LF";
  return lines;
}

TEST(CallinfoBbs, ReadsEveryLine) {
  const CallerRecord c = Read(Joined(SampleLines()));
  EXPECT_EQ(c.DropFileType, kCallinfoBbs);
  EXPECT_EQ(c.UserName, "MARIA LINDQVIST");
  EXPECT_EQ(c.BaudRate, "9600");
  EXPECT_FALSE(c.LocalMode);
  EXPECT_EQ(c.UserCity, "Uppsala, Sweden");
  EXPECT_EQ(c.SecurityLevel, 60);
  EXPECT_EQ(c.MinutesLeft, 45);
  EXPECT_EQ(c.GraphicsText, "COLOR");
  EXPECT_TRUE(c.ColorOn);
  EXPECT_EQ(c.UserPassword, "SECRET");
  EXPECT_EQ(c.UserRecordNumber, 88);
  EXPECT_EQ(c.MinutesUsed, 7);
  EXPECT_EQ(c.CallInfoLine10, "1");
  EXPECT_EQ(c.CallInfoLine11, "11:53  06/15/26");
  EXPECT_EQ(c.LogonTime, "11:53");
  EXPECT_EQ(c.LogonMinute, 11 * 60 + 53);
  EXPECT_EQ(c.ConferencesJoined, "1,2,7");
  EXPECT_EQ(c.FilesToday, 2);
  EXPECT_EQ(c.MaxDailyDownloadK, 8192);
  EXPECT_EQ(c.DailyDownloadK, 512);
  EXPECT_EQ(c.CallInfoLine16, 100000);
  EXPECT_EQ(c.HomePhone, "018-555-0142");
  EXPECT_EQ(c.CallInfoLine18, "12/24/94 20:14");
  EXPECT_EQ(c.LastCallDate, "12-24-94");
  EXPECT_EQ(c.ExpertMode, "N");
  EXPECT_EQ(c.DefaultProtocol, "Z");
  EXPECT_EQ(c.LastScanDate, "05/29/26");
  EXPECT_EQ(c.TimesOn, 132);
  EXPECT_EQ(c.PageLength, 24);
  EXPECT_EQ(c.CallInfoLine24, "0");
  EXPECT_EQ(c.Uploads, 14);
  EXPECT_EQ(c.Downloads, 203);
  EXPECT_EQ(c.CallInfoLine27, "8  N 1");
  EXPECT_EQ(c.CallInfoLine28, "REMOTE");
  EXPECT_EQ(c.ComPortText, "COM2");
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.BirthDate, "04/12/81");
  EXPECT_EQ(c.LockedRate, "38400");
  EXPECT_EQ(c.CallInfoLine32, "FALSE");
  EXPECT_EQ(c.CallInfoLine33, "V42BIS/MNP");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.CallInfoLine34, "3");
  EXPECT_EQ(c.NodeNumber, 4);
  EXPECT_EQ(c.CallInfoLine36, "0");
  EXPECT_TRUE(c.ScreenOn);
}

TEST(CallinfoBbs, Writes36LinesBackWithTheMinutesLeftAndUsedNow) {
  CallerRecord caller = Read(Joined(SampleLines()));
  caller.TimeLeft = 38;
  caller.MinutesUsed = 14;
  caller.SecurityLevel = 20;
  Lines expected = SampleLines();
  expected[3] = "20";
  expected[4] = "38";
  expected[8] = "14";
  EXPECT_EQ(WrittenLines(caller), expected);
}

TEST(CallinfoBbs, LineEndsBlanksExtraLinesAndTheEndOfFileMarkDoNotChangeWhatIsRead) {
  const Lines lines = SampleLines();
  Lines padded;
  for (const std::string& line : lines) padded.push_back(" " + line + "   ");
  const std::string crlf = Joined(lines);
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"LF", JoinedLines(lines, "\n")},
      {"CR, no last line end", crlf.substr(0, crlf.size() - 2)},
      {"Ctrl-Z, then junk", crlf + "\x1a" + "COM9\r\n"},
      {"blanks around", JoinedLines(padded, "\r\n")},
      {"a 37th line", crlf + "BEYOND\r\n"},
  };
  const std::string expected = WriteCallinfoBbs(Read(crlf));
  for (const auto& [name, bytes] : variants)
    EXPECT_EQ(WriteCallinfoBbs(Read(bytes)), expected) << name;
}

TEST(CallinfoBbs, SpeedCodesGiveTheSpeedAndAreWrittenBackAsRead) {
  struct Case {
    std::string code;
    std::string baudRate;
    bool local;
  };
  const std::vector<Case> cases = {
      {"0", "2400", false},      {"1", "300", false},  {"2", "1200", false}, {"3", "9600", false},
      {"4", "19200", false},     {"5", "LOCAL", true}, {"6", "6", false},    {"", "", false},
      {"38400", "38400", false}, {"x", "x", false},
  };
  for (const Case& c : cases) {
    CallerRecord caller = Read(SampleWith(2, c.code));
    EXPECT_EQ(caller.BaudRate, c.baudRate) << c.code;
    EXPECT_EQ(caller.LocalMode, c.local) << c.code;
    EXPECT_EQ(caller.ComPort, 2) << c.code;
    EXPECT_EQ(WrittenLines(caller)[1], c.code) << c.code;
  }
}

TEST(CallinfoBbs, APortOutsideOneToFifteenOrLocalInLine28MakesTheCallLocal) {
  struct Case {
    int line;
    std::string text;
    int16_t port;
  };
  const std::vector<Case> cases = {
      {29, "COM0", 0}, {29, "COM16", 0}, {29, "", 0},      {29, "COM15", 15},
      {29, "com1", 1}, {28, "LOCAL", 2}, {28, "local", 2},
  };
  for (const Case& c : cases) {
    const CallerRecord caller = Read(SampleWith(c.line, c.text));
    const bool local = c.port == 0 || c.line == 28;
    EXPECT_EQ(caller.ComPort, c.port) << c.text;
    EXPECT_EQ(caller.LocalMode, local) << c.text;
    EXPECT_EQ(caller.BaudRate, local ? "LOCAL" : "9600") << c.text;
    const Lines written = WrittenLines(caller);
    EXPECT_EQ(written[1], local ? "5" : "3") << c.text;
    EXPECT_EQ(written[c.line - 1], c.text) << c.text;
  }
}

TEST(CallinfoBbs, OnlyColorInCapitalsTurnsColourOnAndLineSixIsWrittenBackUnchanged) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"COLOR", true}, {"color", false}, {"MONO", false}, {"", false}, {"COLOUR", false},
  };
  for (const auto& [line6, colour] : cases) {
    const CallerRecord caller = Read(SampleWith(6, line6));
    EXPECT_EQ(caller.ColorOn, colour) << line6;
    EXPECT_EQ(WrittenLines(caller)[5], line6) << line6;
  }
}

TEST(CallinfoBbs, LogonTimeAndLastCallDateComeFromTheStartOfTheirLines) {
  struct Case {
    std::string line11;
    std::string logonTime;
    int16_t logonMinute;
    std::string line18;
    std::string lastCallDate;
  };
  // Worked cases: "23:59 extra" gives minute 23*60+59 = 1439 and ignores the tail; "1/2/94" gives
  // "1-2-94" with slashes turned to dashes; "12-24-1994" is cut to its first eight characters,
  // "12-24-19".
  const std::vector<Case> cases = {
      {"23:59 extra", "23:59", 23 * 60 + 59, "12/24/94", "12-24-94"},
      {"00:00", "00:00", 0, "1/2/94", "1-2-94"},
      {"9:05", "9:05", 9 * 60 + 5, "", ""},
      {"", "", 0, "12-24-1994", "12-24-19"},
  };
  for (const Case& c : cases) {
    Lines lines = SampleLines();
    lines[10] = c.line11;
    lines[17] = c.line18;
    const CallerRecord caller = Read(Joined(lines));
    EXPECT_EQ(caller.LogonTime, c.logonTime) << c.line11;
    EXPECT_EQ(caller.LogonMinute, c.logonMinute) << c.line11;
    EXPECT_EQ(caller.LastCallDate, c.lastCallDate) << c.line18;
    const Lines written = WrittenLines(caller);
    EXPECT_EQ(written[10], c.line11);
    EXPECT_EQ(written[17], c.line18);
  }
}

TEST(CallinfoBbs, AThirtyLineFileKeepsTheDefaultsAndIsWrittenBackWith36Lines) {
  const Lines lines = SampleLines();
  const Lines thirty(lines.begin(), lines.begin() + 30);
  CallerRecord caller = Read(Joined(thirty));
  EXPECT_EQ(caller.NodeNumber, 1);
  EXPECT_EQ(caller.LockedRate, "");
  EXPECT_FALSE(caller.ErrorCorrected);
  caller.TimeLeft = 45;
  Lines expected = thirty;
  for (const char* line : {"", "", "", "", "1", ""}) expected.push_back(line);
  EXPECT_EQ(WrittenLines(caller), expected);
}

TEST(CallinfoBbs, EmptyOptionalLinesKeepTheirDefaultsAndANodeBelowOneIsNodeOne) {
  // A node that is empty, zero, negative or not a number reads as node 1.
  for (const auto& [line35, node] : std::vector<std::pair<std::string, int16_t>>{
           {"", 1}, {"0", 1}, {"-3", 1}, {"x", 1}, {"12", 12}}) {
    EXPECT_EQ(Read(SampleWith(35, line35)).NodeNumber, node) << line35;
  }
  // Only the cases with MNP in capitals count as error-corrected; V42BIS alone, mnp and an empty
  // line do not.
  for (const auto& [line33, corrected] : std::vector<std::pair<std::string, bool>>{
           {"MNP", true}, {"V42BIS/MNP", true}, {"V42BIS", false}, {"mnp", false}, {"", false}}) {
    EXPECT_EQ(Read(SampleWith(33, line33)).ErrorCorrected, corrected) << line33;
  }
}

TEST(CallinfoBbs, ANumberTooWideForItsFieldIsHeldAtItsEndAndWrittenBackAsRead) {
  const std::vector<std::pair<int, std::string>> cases = {
      {4, "2147483648"}, {5, "32768"}, {8, "-32769"}, {14, "4294967295"},
      {22, "40000"},     {35, "70000"},
  };
  for (const auto& [number, text] : cases) {
    CallerRecord caller = Read(SampleWith(number, text));
    caller.TimeLeft = caller.MinutesLeft;
    EXPECT_EQ(WrittenLines(caller)[number - 1], text) << "line " << number;
  }
}

TEST(CallinfoBbs, ALongLineAndNulBytesAreCarriedAsText) {
  // A 100 KiB name and a name with an embedded NUL; the explicit length 15 keeps the NUL and the
  // text after it.
  const std::string longName(100 * 1024, 'M');
  const std::string withNul("MARIA\0LINDQVIST", 15);
  for (const std::string& name : {longName, withNul}) {
    CallerRecord caller = Read(SampleWith(1, name));
    EXPECT_EQ(caller.UserName, name);
    EXPECT_EQ(caller.CallInfoLine36, "0");
    EXPECT_EQ(WrittenLines(caller)[0], name);
  }
}

// The frame around the reader: the file is looked for under the configured name.
struct CallinfoBbsFile : ::testing::Test {
  // The first line of door.cfg names the drop file to look for.
  int Start() {
    std::ofstream("door.cfg", std::ios::binary)
        << "CALLINFO.BBS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    return EndingCode([&] {
      DoorStart(fixture.call, {"door.cfg", "/FD"});
      // Throwing -2 marks that DoorStart returned, so Start gives -2 for a started call and the
      // trap's code otherwise.
      throw CallEnded{-2};  // started
    });
  }

  ScratchDirectory directory;
  CallFixture fixture;
};

TEST_F(CallinfoBbsFile, AMissingFileEndsThroughTheErrorTrapAtTwenty) {
  EXPECT_EQ(Start(), 2);
  EXPECT_TRUE(fixture.console.EverShowed("Error reading System File!!"));
  // rfind at position 0 checks only the start of the log line, since what follows ON is not fixed.
  EXPECT_EQ(directory.Read("LINTEL.ERR").rfind("Lintel: ERROR #  53  in Line 20  ON ", 0), 0u);
}

TEST_F(CallinfoBbsFile, AWideNumberStartsTheCallWithTheValueHeldAtTheFieldsEnd) {
  // The file on disk is CallInfo.Bbs while door.cfg names CALLINFO.BBS, so the call can start only
  // if the lookup matches the name whatever its letter case.
  std::ofstream("CallInfo.Bbs", std::ios::binary) << SampleWith(22, "40000");
  EXPECT_EQ(Start(), -2);
  EXPECT_FALSE(directory.Has("LINTEL.ERR"));
  EXPECT_EQ(fixture.call.caller.TimesOn, 32767);
}

}  // namespace
}  // namespace talvo::testing
