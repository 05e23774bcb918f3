/*
 * Tests the 19-line USERINFO.DAT reader and writer, which lay their values over a caller already
 * filled from DOOR.SYS. The file tests then drive the frame functions that read the DOOR.SYS
 * beside the file and write back only USERINFO.DAT. Read starts from the DOOR.SYS sample, so any
 * field the file does not set keeps its DOOR.SYS value. WrittenLines splits the writer's output
 * and fails the test on any line not ended by CR LF. The cases cover line ends and padding, short
 * files, the error-correction flag, speed, logon time, number conversion and the files on disk.
 */
#include "dropfile/userinfo_dat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dropfile/door_sys.h"
#include "dropfile/text_file.h"
#include "frame/userinfo_dat_file.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

// Only the DOOR.SYS reader takes a clock; ReadUserinfoDat is given none.
const ClockTime kNoon{2026, 6, 15, 12, 0, 0, 0};

// Lines whose comment names no field are held in numbered fields and written back from them.
Lines SampleLines() {
  return {
      "Maria Lindqvist",  // 1 name
      "14400",            // 2 speed
      "018-555-0142",     // 3
      "SECRET",           // 4
      "Y",                // 5 error-correcting
      "11:58:07",         // 6 logon time first
      "05/30/26",         // 7
      "50",               // 8 minutes left
      "GR",               // 9
      "24",               // 10
      "132",              // 11
      "01/01/99",         // 12
      "88",               // 13
      "Z",                // 14
      "1,2,7",            // 15
      "N",                // 16 logged off
      "512",              // 17
      "81920",            // 18
      "05/29/26",         // 19 last scan
  };
}

std::string SampleWith(int number, const std::string& text) {
  Lines lines = SampleLines();
  lines[number - 1] = text;
  return JoinedLines(lines, "\r\n");
}

// The caller as the DOOR.SYS beside the file left it: port 1, node 2, speed 57600.
CallerRecord FromDoorSys(Lines doorSys = DoorSysSampleLines()) {
  CallerRecord caller;
  ReadDoorSys(JoinedLines(doorSys, "\r\n"), caller, kNoon);
  return caller;
}

CallerRecord Read(const std::string& bytes) {
  CallerRecord caller = FromDoorSys();
  // DOOR.SYS fills the caller first, and this reader then overwrites only the fields it has lines
  // for.
  ReadUserinfoDat(bytes, caller);
  return caller;
}

Lines WrittenLines(const CallerRecord& caller) {
  const std::string bytes = WriteUserinfoDat(caller);
  Lines lines;
  // Bytes after the last CR LF are reported as a failure rather than dropped, so a missing final
  // line end is caught.
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF";
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(UserinfoDat, ReadsEveryLineOverTheDoorSysValues) {
  const CallerRecord c = Read(JoinedLines(SampleLines(), "\r\n"));
  EXPECT_EQ(c.UserName, "Maria Lindqvist");
  EXPECT_EQ(c.BaudRate, "14400");
  EXPECT_EQ(c.UserInfoLine3, "018-555-0142");
  EXPECT_EQ(c.UserInfoLine4, "SECRET");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.UserInfoLine6, "11:58:07");
  EXPECT_EQ(c.LogonTime, "11:58");
  EXPECT_EQ(c.LogonMinute, 11 * 60 + 58);
  EXPECT_EQ(c.UserInfoLine7, "05/30/26");
  EXPECT_EQ(c.MinutesLeft, 50);
  EXPECT_EQ(c.UserInfoLine9, "GR");
  EXPECT_EQ(c.UserInfoLine10, 24);
  EXPECT_EQ(c.UserInfoLine11, 132);
  EXPECT_EQ(c.UserInfoLine12, "01/01/99");
  EXPECT_EQ(c.UserInfoLine13, 88);
  EXPECT_EQ(c.UserInfoLine14, "Z");
  EXPECT_EQ(c.UserInfoLine15, "1,2,7");
  EXPECT_EQ(c.UserInfoLine16, "N");
  EXPECT_EQ(c.UserInfoLine17, 512);
  EXPECT_EQ(c.UserInfoLine18, 81920);
  EXPECT_EQ(c.LastScanDate, "05/29/26");
  // What USERINFO.DAT does not name stays as DOOR.SYS gave it.
  EXPECT_EQ(c.ComPort, 1);
  EXPECT_EQ(c.NodeNumber, 2);
  EXPECT_EQ(c.LockedRate, "115200");
  EXPECT_EQ(c.SecurityLevel, 60);
  EXPECT_EQ(c.UserCity, "Uppsala, Sweden");
  EXPECT_TRUE(c.ColorOn);
  EXPECT_EQ(c.TimesOn, 132);
}

TEST(UserinfoDat, WritesNineteenLinesBackWithTheMinutesLeftNow) {
  CallerRecord caller = Read(JoinedLines(SampleLines(), "\r\n"));
  caller.TimeLeft = 41;
  caller.LastScanDate = "  05/29/26 ";
  Lines expected = SampleLines();
  expected[7] = "41";
  EXPECT_EQ(WrittenLines(caller), expected);
}

TEST(UserinfoDat, LineEndsBlanksAndTheEndOfFileMarkDoNotChangeWhatIsRead) {
  const Lines lines = SampleLines();
  Lines padded;
  for (const std::string& line : lines) padded.push_back("  " + line + " ");
  const std::string lf = JoinedLines(lines, "\n");
  const std::string expected = WriteUserinfoDat(Read(JoinedLines(lines, "\r\n")));
  for (const std::string& bytes :
       {lf, lf.substr(0, lf.size() - 1), JoinedLines(lines, "\r"),
        JoinedLines(lines, "\r\n") + "\x1a" + "Somebody Else\r\n", JoinedLines(padded, "\r\n"),
        JoinedLines(lines, "\r\n") + "line 20\r\nline 21\r\n"})
    EXPECT_EQ(WriteUserinfoDat(Read(bytes)), expected) << bytes;
}

TEST(UserinfoDat, AShortFileIsWrittenBackWithNineteenLines) {
  const Lines lines = SampleLines();
  CallerRecord caller = Read(JoinedLines(Lines(lines.begin(), lines.begin() + 15), "\r\n"));
  caller.TimeLeft = 50;
  Lines expected(lines.begin(), lines.begin() + 15);
  for (const char* line : {"", "0", "0", ""}) expected.push_back(line);
  EXPECT_EQ(WrittenLines(caller), expected);
  // The DOOR.SYS last-scan date does not survive a file that ends before line 19.
  EXPECT_EQ(caller.LastScanDate, "");
}

TEST(UserinfoDat, OnlyAnUpperCaseYIsErrorCorrecting) {
  // Blanks around the flag are trimmed, but only an upper-case Y counts as on.
  for (const char* line : {"y", "Yes", "N", ""})
    EXPECT_EQ(WrittenLines(Read(SampleWith(5, line)))[4], "N") << line;
  EXPECT_EQ(WrittenLines(Read(SampleWith(5, " Y ")))[4], "Y");
}

TEST(UserinfoDat, TheSpeedReplacesTheDoorSysSpeedEvenForALocalDoorSys) {
  Lines doorSys = DoorSysSampleLines();
  doorSys[0] = "COM0:";
  CallerRecord caller = FromDoorSys(doorSys);
  ASSERT_EQ(caller.BaudRate, "LOCAL");
  ReadUserinfoDat(JoinedLines(SampleLines(), "\r\n"), caller);
  EXPECT_EQ(caller.BaudRate, "14400");
  EXPECT_EQ(caller.ComPort, 0);

  EXPECT_EQ(Read(SampleWith(2, "LOCAL")).BaudRate, "LOCAL");
}

TEST(UserinfoDat, TheLogonTimeIsTheStartOfLineSixUnlessItIsBlank) {
  struct Case {
    std::string line6;
    std::string logonTime;
    int16_t logonMinute;
  };
  const std::vector<Case> cases = {
      {"14:05", "14:05", 14 * 60 + 5},
      {"9:05 pm", "9:05", 9 * 60 + 5},
      {"  23:59:59  ", "23:59", 23 * 60 + 59},
      {"", "11:58", 11 * 60 + 58},  // as DOOR.SYS gave it
  };
  for (const Case& c : cases) {
    const CallerRecord caller = Read(SampleWith(6, c.line6));
    EXPECT_EQ(caller.LogonTime, c.logonTime) << c.line6;
    EXPECT_EQ(caller.LogonMinute, c.logonMinute) << c.line6;
    EXPECT_EQ(WrittenLines(caller)[5], TrimBlanks(c.line6)) << c.line6;
  }
}

TEST(UserinfoDat, NumbersAreConvertedAndATooWideOneIsWrittenBackAsRead) {
  // A number is read from its leading digits with an optional sign, and text with none gives 0.
  // 46.5 becomes 47.
  const std::vector<std::pair<std::string, std::string>> plain = {
      {"abc", "0"}, {"12abc", "12"}, {" +47", "47"}, {"46.5", "47"}, {"-3", "-3"}};
  for (const auto& [line, written] : plain)
    EXPECT_EQ(WrittenLines(Read(SampleWith(13, line)))[12], written) << line;

  const std::vector<std::pair<int, std::string>> wide = {
      {8, "40000"},  {10, "32768"},      {11, "-32769"},
      {13, "99999"}, {17, "2147483648"}, {18, "-3000000000"},
  };
  for (const auto& [number, line] : wide) {
    CallerRecord caller = Read(SampleWith(number, line));
    caller.TimeLeft = caller.MinutesLeft;
    EXPECT_EQ(WrittenLines(caller)[number - 1], line) << "line " << number;
  }
}

struct UserinfoDatFileTest : ::testing::Test, CallFixture {
  UserinfoDatFileTest() {
    // The configured name is upper case, while tests create the files in either case inside bbs.
    call.frame.DropFilePath = "bbs/USERINFO.DAT";
    std::filesystem::create_directory("bbs");
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ScratchDirectory directory;
};

TEST_F(UserinfoDatFileTest, ReadsTheDoorSysBesideItFirstThenTheFile) {
  Write("bbs/door.sys", JoinedLines(DoorSysSampleLines(), "\r\n"));
  Write("bbs/userinfo.dat", JoinedLines(SampleLines(), "\n"));
  ReadUserinfoDatFile(call);
  EXPECT_EQ(call.caller.DropFileType, kUserinfoDat);
  EXPECT_EQ(call.caller.NodeNumber, 2);
  EXPECT_EQ(call.caller.BaudRate, "14400");
  EXPECT_EQ(call.caller.MinutesLeft, 50);
  // DropFilePath keeps the configured name, and DropFileFound gets the name found on disk.
  EXPECT_EQ(call.frame.DropFilePath, "bbs/USERINFO.DAT");
  EXPECT_EQ(call.frame.DropFileFound, "bbs/userinfo.dat");
}

TEST_F(UserinfoDatFileTest, WithoutTheDoorSysTheCallEndsAtItsCheckBeforeTheFileIsLookedAt) {
  Write("bbs/USERINFO.DAT", JoinedLines(SampleLines(), "\r\n"));
  // DOOR.SYS is checked first, so without it the call ends with code 2 and logs error 53 at
  // location 30. The caller is left as the DOOR.SYS stage had it, with no name read.
  EXPECT_EQ(EndingCode([&] { ReadUserinfoDatFile(call); }), 2);
  EXPECT_EQ(directory.Read("LINTEL.ERR").rfind("Lintel: ERROR #  53  in Line 30  ON ", 0), 0u);
  EXPECT_EQ(call.caller.DropFileType, kDoorSys);
  EXPECT_EQ(call.caller.UserName, "");
  EXPECT_EQ(call.frame.DropFilePath, "bbs/USERINFO.DAT");
}

TEST_F(UserinfoDatFileTest, WithoutTheFileItselfTheCallEndsAtLocation75) {
  Write("bbs/DOOR.SYS", JoinedLines(DoorSysSampleLines(), "\r\n"));
  // With DOOR.SYS present but USERINFO.DAT missing, error 53 is logged at location 75, after the
  // type has already been set to USERINFO.DAT.
  EXPECT_EQ(EndingCode([&] { ReadUserinfoDatFile(call); }), 2);
  EXPECT_EQ(directory.Read("LINTEL.ERR").rfind("Lintel: ERROR #  53  in Line 75  ON ", 0), 0u);
  EXPECT_EQ(call.caller.DropFileType, kUserinfoDat);
}

TEST_F(UserinfoDatFileTest, OnlyUserinfoDatIsWrittenBackAndALogOffMarksLineSixteen) {
  const std::string doorSys = JoinedLines(DoorSysSampleLines(), "\r\n");
  const Lines lines = SampleLines();
  for (const bool logoff : {false, true}) {
    // Both files are rewritten on each pass, so the second pass starts from the same bytes as the
    // first.
    Write("bbs/DOOR.SYS", doorSys);
    Write("bbs/USERINFO.DAT", JoinedLines(Lines(lines.begin(), lines.begin() + 15), "\r\n"));
    ReadUserinfoDatFile(call);
    call.caller.TimeLeft = 44;
    call.caller.LogoffRequested = logoff;
    WriteUserinfoDatFile(call);

    Lines expected(lines.begin(), lines.begin() + 15);
    expected[7] = "44";
    for (const char* line : {logoff ? "Y" : "", "0", "0", ""}) expected.push_back(line);
    EXPECT_EQ(directory.Read("bbs/USERINFO.DAT"), JoinedLines(expected, "\r\n")) << logoff;
    EXPECT_EQ(directory.Read("bbs/DOOR.SYS"), doorSys) << logoff;
  }
}

}  // namespace
}  // namespace talvo::testing
