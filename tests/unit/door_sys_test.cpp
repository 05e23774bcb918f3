/*
 * Tests DOOR.SYS reading and writing. ReadDoorSys fills a CallerRecord from the file's bytes and
 * the clock time, and WriteDoorSys turns a record back into CR LF lines. The tests load a 52-line
 * fixture and swap one line at a time with FixtureWith. They compare the fields read, or the lines
 * WrittenLines splits from the written bytes. Together they cover line-ending tolerance, short
 * files, the port, graphics and Y/N rules, and number conversion, including numbers too wide for
 * their field.
 */
#include "dropfile/door_sys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dropfile/text_file.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

// The clock time given to every read; a file too short to hold the logon time gets 09:07 from
// here.
const ClockTime kNow{2026, 6, 15, 9, 7, 42, 0};

// DOOR.SYS as a Linux BBS leaves it for node 3: 52 lines ended by CR LF.
std::string FixtureBytes() {
  // The fixture is found relative to this source file's path, two directories up, not relative to
  // the working directory.
  const std::filesystem::path tests = std::filesystem::path(__FILE__).parent_path().parent_path();
  return FileBytes((tests / "fixtures" / "door52.sys").string());
}

std::string Joined(const Lines& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

Lines FixtureLines() {
  const std::string bytes = FixtureBytes();
  Lines lines;
  // Splits on CR LF only, relying on the fixture ending every line, including the last, with CR
  // LF.
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The fixture with one line (numbered from 1) replaced.
std::string FixtureWith(int number, const std::string& text) {
  Lines lines = FixtureLines();
  // number counts from 1, as DOOR.SYS lines are numbered.
  lines[number - 1] = text;
  return Joined(lines, "\r\n");
}

CallerRecord Read(const std::string& bytes) {
  CallerRecord caller;
  ReadDoorSys(bytes, caller, kNow);
  return caller;
}

Lines WrittenLines(const CallerRecord& caller) {
  const std::string bytes = WriteDoorSys(caller);
  Lines lines;
  // Written output must end every line with CR LF; a trailing fragment is reported as a failure
  // rather than kept as a line.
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

TEST(DoorSys, ReadsEveryLineOfTheFile) {
  ASSERT_EQ(FixtureLines().size(), 52u);
  // Worked examples: "3540" seconds left becomes 59 minutes left while TimeLeft stays 0, "14:05"
  // becomes minute 845, and the "GR" graphics line turns colour on.
  const CallerRecord c = Read(FixtureBytes());
  EXPECT_EQ(c.ComPortText, "COM1:");
  EXPECT_EQ(c.ComPort, 1);
  EXPECT_FALSE(c.LocalMode);
  EXPECT_EQ(c.SpeedLine, "38400");
  EXPECT_EQ(c.BaudRate, "38400");
  EXPECT_EQ(c.Parity, 8);
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_EQ(c.LockedRate, "38400");
  EXPECT_TRUE(c.ScreenOn);
  EXPECT_FALSE(c.PrinterOn);
  EXPECT_TRUE(c.PageBellOn);
  EXPECT_TRUE(c.CallerAlarmOn);
  EXPECT_EQ(c.UserName, "ALICE WARD");
  EXPECT_EQ(c.UserCity, "Bergen, Norway");
  EXPECT_EQ(c.HomePhone, "555-0142");
  EXPECT_EQ(c.DataPhone, "555-0199");
  EXPECT_EQ(c.UserPassword, "ORRERY");
  EXPECT_EQ(c.SecurityLevel, 110);
  EXPECT_EQ(c.TimesOn, 47);
  EXPECT_EQ(c.LastCallDate, "03-14-94");
  EXPECT_EQ(c.SecondsLeftText, "3540");
  EXPECT_EQ(c.MinutesLeft, 59);
  EXPECT_EQ(c.TimeLeft, 0);
  EXPECT_EQ(c.GraphicsText, "GR");
  EXPECT_TRUE(c.ColorOn);
  EXPECT_EQ(c.PageLength, 24);
  EXPECT_EQ(c.ExpertMode, "N");
  EXPECT_EQ(c.ConferencesJoined, "1,2,5");
  EXPECT_EQ(c.ConferenceExited, "5");
  EXPECT_EQ(c.ExpirationDate, "12/31/99");
  EXPECT_EQ(c.UserRecordNumber, 17);
  EXPECT_EQ(c.DefaultProtocol, "Z");
  EXPECT_EQ(c.Uploads, 12);
  EXPECT_EQ(c.Downloads, 84);
  EXPECT_EQ(c.DailyDownloadK, 320);
  EXPECT_EQ(c.MaxDailyDownloadK, 2048);
  EXPECT_EQ(c.BirthDate, "06/02/71");
  EXPECT_EQ(c.MainDirPath, "/sbbs/node3/");
  EXPECT_EQ(c.GenDirPath, "/sbbs/data/");
  EXPECT_EQ(c.SysopNameLine, "Harald Dahl");
  EXPECT_EQ(c.UserAlias, "Ally");
  EXPECT_EQ(c.EventTime, "00:30");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.AnsiNgText, "N");
  EXPECT_EQ(c.RecordLockText, "Y");
  EXPECT_EQ(c.DefaultColor, 7);
  EXPECT_EQ(c.TimeCredits, 0);
  EXPECT_EQ(c.LastScanDate, "03/10/94");
  EXPECT_EQ(c.LogonTime, "14:05");
  EXPECT_EQ(c.LogonMinute, 14 * 60 + 5);
  EXPECT_EQ(c.LastCallTime, "13:40");
  EXPECT_EQ(c.MaxDailyFiles, 9999);
  EXPECT_EQ(c.FilesToday, 2);
  EXPECT_EQ(c.UploadK, 1450);
  EXPECT_EQ(c.DownloadK, 9875);
  EXPECT_EQ(c.UserComment, "Likes astronomy");
  EXPECT_EQ(c.DoorsOpened, 3);
  EXPECT_EQ(c.MessagesLeft, 211);
}

TEST(DoorSys, WritesEveryLineBackWithTheDateDashedAndTheMinutesLeftNow) {
  CallerRecord caller = Read(FixtureBytes());
  caller.TimeLeft = 50;  // 10 of the 59 minutes used, one taken by the sysop
  caller.PrinterOn = true;
  caller.SecurityLevel = 20;
  Lines expected = FixtureLines();
  expected[6] = "Y";
  expected[14] = "20";
  expected[16] = "03-14-94";
  expected[18] = "50";
  EXPECT_EQ(WrittenLines(caller), expected);
}

TEST(DoorSys, LineEndsBlanksAndTheEndOfFileMarkDoNotChangeWhatIsRead) {
  const Lines lines = FixtureLines();
  Lines padded;
  for (const std::string& line : lines) padded.push_back("  " + line + " ");
  const std::string lf = Joined(lines, "\n");
  // Bare LF, a missing last line end, bare CR, blanks around each line, and a Ctrl-Z (0x1A)
  // followed by junk must all read the same as the plain file. The comparison goes through the
  // written bytes.
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"LF", lf},
      {"LF, no last line end", lf.substr(0, lf.size() - 1)},
      {"CR", Joined(lines, "\r")},
      {"Ctrl-Z, then junk", FixtureBytes() + "\x1a"
                                             "COM9:\r\n"},
      {"blanks around", Joined(padded, "\r\n")},
  };
  const std::string expected = WriteDoorSys(Read(FixtureBytes()));
  for (const auto& [name, bytes] : variants) EXPECT_EQ(WriteDoorSys(Read(bytes)), expected) << name;
}

TEST(DoorSys, AShortFileTakesTheLogonTimeFromTheClockAndIsWrittenBackWith32Lines) {
  const Lines lines = FixtureLines();
  const Lines first31(lines.begin(), lines.begin() + 31);
  const std::vector<std::string> files = {
      Joined(first31, "\r\n"),
      Joined(first31, "\r\n") + "\x1a" + Joined(Lines(lines.begin() + 31, lines.end()), "\r\n"),
  };
  for (const std::string& bytes : files) {
    CallerRecord caller = Read(bytes);
    EXPECT_EQ(caller.MaxDailyDownloadK, 2048);
    EXPECT_EQ(caller.BirthDate, "");
    EXPECT_EQ(caller.MainDirPath, "");
    EXPECT_EQ(caller.MessagesLeft, 0);
    EXPECT_EQ(caller.LogonTime, "09:07");
    EXPECT_EQ(caller.LogonMinute, 9 * 60 + 7);

    caller.TimeLeft = 59;
    Lines expected = first31;
    expected[16] = "03-14-94";
    expected.push_back("");
    EXPECT_EQ(WrittenLines(caller), expected);
  }
}

TEST(DoorSys, AFileWithoutTheGeneralDirectoryIsWrittenBackWith33Lines) {
  CallerRecord caller = Read(FixtureWith(34, ""));
  // Leading blanks are dropped on write but the trailing one is kept, so "  5 " becomes "5 ".
  caller.ConferenceExited = "  5 ";
  const Lines written = WrittenLines(caller);
  ASSERT_EQ(written.size(), 33u);
  EXPECT_EQ(written[23], "5 ");
  EXPECT_EQ(written[32], "/sbbs/node3/");
}

TEST(DoorSys, APortOutsideOneToFifteenMakesTheCallLocal) {
  struct Case {
    std::string line1;
    int16_t port;
    std::string baudRate;
    std::string writtenLine1;
  };
  const std::vector<Case> cases = {
      {"LOCAL", 0, "LOCAL", "COM0:"},
      {"local", 0, "LOCAL", "COM0:"},
      {"COM0:", 0, "LOCAL", "COM0:"},
      {"COM16:", 0, "LOCAL", "COM16:"},
      {"", 0, "LOCAL", ""},
      {"COM2:", 2, "38400", "COM2:"},
      {"COM15:", 15, "38400", "COM15:"},
      {"com3", 3, "38400", "com3"},
  };
  for (const Case& c : cases) {
    const CallerRecord caller = Read(FixtureWith(1, c.line1));
    EXPECT_EQ(caller.ComPort, c.port) << c.line1;
    EXPECT_EQ(caller.BaudRate, c.baudRate) << c.line1;
    EXPECT_EQ(caller.LocalMode, c.port == 0) << c.line1;
    const Lines written = WrittenLines(caller);
    EXPECT_EQ(written[0], c.writtenLine1) << c.line1;
    EXPECT_EQ(written[1], c.baudRate) << c.line1;
  }
}

TEST(DoorSys, GraphicsLineIsUpperCasedAndGivesColourForGrOrRip) {
  // The line is written back in upper case, and only exactly GR or RIP, in any case, turns colour
  // on; "GRX" does not.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"gr", true}, {"RIP", true}, {"rip", true}, {"NG", false}, {"", false}, {"GRX", false},
  };
  for (const auto& [line, colour] : cases) {
    const CallerRecord caller = Read(FixtureWith(20, line));
    EXPECT_EQ(caller.ColorOn, colour) << line;
    EXPECT_EQ(WrittenLines(caller)[19], UpperCaseLetters(line)) << line;
  }
}

TEST(DoorSys, OnlyAnUpperCaseYIsAFlagThatIsOn) {
  for (const int number : {6, 7, 8, 9, 38}) {
    for (const char* line : {"y", "Yes", "N", ""}) {
      EXPECT_EQ(WrittenLines(Read(FixtureWith(number, line)))[number - 1], "N")
          << "line " << number << " " << line;
    }
    EXPECT_EQ(WrittenLines(Read(FixtureWith(number, "Y")))[number - 1], "Y") << number;
  }
}

TEST(DoorSys, NumbersAreConvertedIntoTheirFieldAndWrittenPlain) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "0"}, {"12abc", "12"}, {" +47", "47"}, {"46.5", "47"}, {"-3", "-3"}, {"", "0"},
  };
  for (const auto& [line, written] : cases)
    EXPECT_EQ(WrittenLines(Read(FixtureWith(16, line)))[15], written) << line;
}

TEST(DoorSys, ANumberTooWideForItsFieldIsHeldAtItsEndAndWrittenBackAsRead) {
  // Each text is out of range for the field its line fills, yet the written line must repeat the
  // text exactly as read.
  const std::vector<std::pair<int, std::string>> cases = {
      {16, "40000"}, {15, "3000000000"}, {4, "-32769"}, {52, "2147483648"}, {19, "57600"},
  };
  for (const auto& [number, text] : cases) {
    CallerRecord caller = Read(FixtureWith(number, text));
    caller.TimeLeft = caller.MinutesLeft;
    EXPECT_EQ(WrittenLines(caller)[number - 1], text) << "line " << number;
  }
}

}  // namespace
}  // namespace talvo::testing
