/*
 * Checks the reading and writing of PCBOARD.SYS-style drop files and the files beside them: the
 * 128-byte record, the lines taken from PCBOARD.DAT, a caller's record in the USERS file and the
 * records appended to the caller log. The pure functions are tested on sample bytes, with With
 * laying text over a copy at an offset and ErrorNumberOf turning a thrown RunTimeError into its
 * number. The PcboardFiles fixture writes the samples as files and drives ReadPcboardSysFile and
 * then WritePcboardSysFile through a call. The errors seen are 53 for a missing file, 62 for input
 * too short, 63 for a record number outside the USERS file and 6 for a value its byte cannot hold.
 */
#include "dropfile/pcboard_sys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frame/binary_record_file.h"
#include "frame/pcboard_file.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/pcboard_samples.h"

namespace talvo::testing {
namespace {

// The fixed time whose date and time the caller-log line shows.
const ClockTime kNow{2026, 6, 15, 12, 7, 0, 0};

// With kUsersSys, the fields that format takes from USERS.SYS itself are left at their defaults,
// as the second half of TakesEachFieldFromItsOffset shows.
CallerRecord Read(const std::string& pcboardSys, DropFileFormat format = kPcboardSys) {
  CallerRecord caller;
  ReadPcboardSys(pcboardSys, format, caller);
  return caller;
}

// The record is taken by value, so the sample is untouched. The size stays the same, e.g.
// With(sample, 18, "local") replaces bytes 18 to 22.
std::string With(std::string record, size_t offset, const std::string& text) {
  return record.replace(offset, text.size(), text);
}

// Returns 0 when nothing is thrown, so an expected 0 means success. Only RunTimeError is caught,
// so any other exception fails the test.
int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.number;
  }
  return 0;
}

TEST(PcboardSys, TakesEachFieldFromItsOffset) {
  const CallerRecord caller = Read(PcboardSysSample());
  EXPECT_TRUE(caller.ScreenOn);
  EXPECT_FALSE(caller.PrinterOn);
  EXPECT_TRUE(caller.PageBellOn);
  EXPECT_FALSE(caller.CallerAlarmOn);
  EXPECT_EQ(caller.SysopNextFlag, "");
  EXPECT_TRUE(caller.ErrorCorrected);
  EXPECT_EQ(caller.GraphicsText, "Y");
  EXPECT_TRUE(caller.ColorOn);
  EXPECT_EQ(caller.NodeChatFlag, "U");
  EXPECT_EQ(caller.LockedRate, "38400");
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.UserRecordNumber, 2);
  EXPECT_EQ(caller.FirstName, "MARIA");
  EXPECT_EQ(caller.UserPassword, "SECRET");
  // 11:55 is 11 × 60 + 55 = 715 minutes after midnight.
  EXPECT_EQ(caller.LogonMinute, 715);
  EXPECT_EQ(caller.MinutesUsed, 5);
  EXPECT_EQ(caller.LogonTime, "11:55");
  // The record holds kilobytes, so the word 300 reads as 300 × 1024 bytes.
  EXPECT_EQ(caller.DownloadBytesAllowed, 300 * 1024);
  EXPECT_EQ(caller.ConferenceExited, "7");
  EXPECT_EQ(caller.LanguageExt, ".SPA");
  EXPECT_EQ(caller.UserName, "MARIA LOPEZ");
  EXPECT_EQ(caller.MinutesLeft, 45);
  EXPECT_EQ(caller.NodeNumber, 3);
  EXPECT_EQ(caller.ComPort, 2);
  // The raw 128 bytes are kept for the writer to start from.
  EXPECT_EQ(caller.PcboardSysBytes, PcboardSysSample());

  // USERS.SYS gives the name, password and minutes used itself.
  const CallerRecord second = Read(PcboardSysSample(), kUsersSys);
  // Under kUsersSys these stay empty or zero, while shared fields such as the speed are still
  // read.
  EXPECT_EQ(second.UserName, "");
  EXPECT_EQ(second.UserPassword, "");
  EXPECT_EQ(second.MinutesUsed, 0);
  EXPECT_EQ(second.LanguageExt, "");
  EXPECT_EQ(second.BaudRate, "2400");
}

TEST(PcboardSys, OddBytesInTheSmallFields) {
  struct Case {
    size_t offset;
    std::string text;
    std::string CallerRecord::*field;
    std::string value;
  };
  // The speed is read upper-cased and blanks read as empty. Any graphics byte other than 'Y', even
  // a lower-case y, reads as "N".
  const std::vector<Case> cases = {
      {18, "local", &CallerRecord::BaudRate, "LOCAL"}, {18, "     ", &CallerRecord::BaudRate, ""},
      {11, "\x07", &CallerRecord::GraphicsText, "N"},  {11, "y", &CallerRecord::GraphicsText, "N"},
      {8, "X", &CallerRecord::SysopNextFlag, "X"},     {12, " ", &CallerRecord::NodeChatFlag, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(With(PcboardSysSample(), c.offset, c.text)).*c.field, c.value)
        << c.offset << " " << c.text;
  }
  // "-2" is not read as true, so the screen is off.
  EXPECT_FALSE(Read(With(PcboardSysSample(), 0, "-2")).ScreenOn);
  EXPECT_FALSE(Read(With(PcboardSysSample(), 11, "N")).ColorOn);
  // A non-digit where the port is read gives port 0.
  EXPECT_EQ(Read(With(PcboardSysSample(), 125, "A")).ComPort, 0);
  // The node is a single byte read unsigned, so 0xFF is 255.
  EXPECT_EQ(Read(With(PcboardSysSample(), 111, "\xFF")).NodeNumber, 255);
}

TEST(PcboardSys, OnlyTheFirst128BytesAreTheRecord) {
  // 144 and 151 bytes mean 16 and 23 extra bytes, none of which enter the record.
  for (size_t size : {144u, 151u}) {
    const std::string bytes = PcboardSysSample() + PatternBytes(size - 128, 9);
    EXPECT_EQ(Read(bytes).PcboardSysBytes, PcboardSysSample()) << size;
  }
  // 127 bytes, or none at all, are too short for the 128-byte record.
  EXPECT_EQ(ErrorNumberOf([] { Read(PcboardSysSample().substr(0, 127)); }), 62);
  EXPECT_EQ(ErrorNumberOf([] { Read(""); }), 62);
}

TEST(PcboardSys, ANormalWriteChangesOnlyItsOffsets) {
  for (const DropFileFormat format : {kPcboardSys, kUsersSys}) {
    CallerRecord caller = Read(PcboardSysSample(), format);
    caller.ScreenOn = false;
    caller.PrinterOn = true;
    caller.SysopNextFlag = "X";
    caller.GraphicsText = "N";
    caller.NodeChatFlag = "A";
    caller.TimeLeft = 38;
    caller.MinutesUsed = 12;
    caller.DownloadBytesAllowed = 200 * 1024;
    // The leading blank is not written for kPcboardSys, which stores ".GER"; kUsersSys leaves the
    // language as it was read.
    caller.LanguageExt = " .GER";
    const std::string written = UpdatedPcboardSys(caller, format);
    ASSERT_EQ(written.size(), 128u);
    // Flags are two-character fields, -1 for on and " 0" for off: screen off gives " 0", and
    // printer on gives "-1".
    EXPECT_EQ(written.substr(0, 9), " 0-1-1 0X") << format;
    EXPECT_EQ(written.substr(11, 2), "NA");
    EXPECT_EQ(WordAt(written, 109), 38);
    EXPECT_EQ(WordAt(written, 54), 12);
    EXPECT_EQ(WordAt(written, 63), 200);
    EXPECT_EQ(written.substr(80, 4), format == kPcboardSys ? ".GER" : ".SPA");
    // These are the only bytes the changes above may touch: flags 0 to 8, graphics and chat 11 to
    // 12, the words at 109, 54 and 63, and the language at 80 to 83.
    const std::set<size_t> changed = {0,   1,   2,  3,  4,  5,  6,  7,  8,  11, 12,
                                      109, 110, 54, 55, 63, 64, 80, 81, 82, 83};
    for (size_t i = 0; i < 128; ++i) {
      if (!changed.count(i)) {
        EXPECT_EQ(written[i], PcboardSysSample()[i]) << "byte " << i;
      }
    }
  }
  // An empty sysop-next flag goes back as the blank it was read from.
  EXPECT_EQ(UpdatedPcboardSys(Read(PcboardSysSample()), kPcboardSys)[8], ' ');
}

TEST(PcboardSys, TheLogoffRecordHoldsTheFlagsAndThenBlanks) {
  CallerRecord caller = Read(PcboardSysSample());
  caller.SysopNextFlag = "N";
  // Nine bytes of flags plus 119 blanks make the 128-byte record.
  EXPECT_EQ(LogoffPcboardSys(caller), "-1 0-1 0N" + std::string(119, ' '));
}

TEST(PcboardDat, PathFromTheVariableOrBesideTheDropFile) {
  EXPECT_EQ(PcboardDatPath("/bbs/node3/PCBOARD.SYS", kPcboardSys, ""), "/bbs/node3/PCBOARD.DAT");
  // The path is trimmed before PCBOARD.DAT is put in place of the file name.
  EXPECT_EQ(PcboardDatPath(" /bbs/PCBOARD.SYS ", kPcboardSys, ""), "/bbs/PCBOARD.DAT");
  EXPECT_EQ(PcboardDatPath("/bbs/node3/USERS.SYS", kUsersSys, ""), "/bbs/node3/PCBOARD.DAT");
  // A non-empty third argument replaces the path beside the drop file.
  EXPECT_EQ(PcboardDatPath("/bbs/node3/USERS.SYS", kUsersSys, "/etc/pcb.dat"), "/etc/pcb.dat");
}

TEST(PcboardDat, TakesLines29And30AndTheSysopNextRuleOfLine78) {
  struct Case {
    std::string line78;
    std::string flagBefore;
    std::string flagAfter;
  };
  const std::vector<Case> cases = {
      {"-1", "", "X"}, {"-1", " ", "X"}, {"-1", "N", "N"}, {"0", "", ""}, {" -1", "", "X"},
  };
  for (const Case& c : cases) {
    // CRLF and LF line ends must both be read.
    for (const char* lineEnd : {"\r\n", "\n"}) {
      CallerRecord caller;
      caller.SysopNextFlag = c.flagBefore;
      ReadPcboardDat(PcboardDatSample(c.line78, lineEnd), caller);
      EXPECT_EQ(caller.UsersFilePath, "USERS");
      EXPECT_EQ(caller.CallerLogPath, "CALLER");
      EXPECT_EQ(caller.SysopNextFlag, c.flagAfter) << c.line78 << "/" << c.flagBefore;
    }
  }
  const std::string dat = PcboardDatSample();
  const std::string short118 = dat.substr(0, dat.rfind("LINE 119"));
  CallerRecord caller;
  EXPECT_EQ(ErrorNumberOf([&] { ReadPcboardDat(short118, caller); }), 62);
  // Any amount of text after the needed lines is accepted.
  EXPECT_EQ(ErrorNumberOf([&] { ReadPcboardDat(dat + std::string(100000, 'x'), caller); }), 0);
}

TEST(PcboardUsers, TakesTheCallersFieldsAndWritesOnlyThemBack) {
  CallerRecord caller;
  ReadUsersRecord(UsersRecordSample(), kPcboardSys, caller);
  EXPECT_EQ(caller.UserCity, "ALBUQUERQUE, NM");
  EXPECT_EQ(caller.DataPhone, "505-555-0101");
  EXPECT_EQ(caller.HomePhone, "505-555-0199");
  EXPECT_EQ(caller.LastCallDate, "06-14-95");
  EXPECT_EQ(caller.ExpertMode, "Y");
  EXPECT_EQ(caller.DefaultProtocol, "Z");
  EXPECT_EQ(caller.LastScanDate, "950601");
  EXPECT_EQ(caller.SecurityLevel, 110);
  EXPECT_EQ(caller.TimesOn, 42);
  EXPECT_EQ(caller.PageLength, 23);
  EXPECT_EQ(caller.Uploads, 7);
  EXPECT_EQ(caller.Downloads, 300);
  EXPECT_EQ(caller.UserComment, "LIKES STARS" + std::string(19, ' '));
  EXPECT_EQ(caller.ExpirationDate, "951231");
  // Writing back an unchanged record reproduces the sample byte for byte.
  EXPECT_EQ(UpdatedUsersRecord(caller), UsersRecordSample());

  caller.SecurityLevel = 255;
  caller.UserCity = "A CITY NAME LONGER THAN ITS FIELD";
  caller.LastCallDate = "01-02-96";
  const std::string written = UpdatedUsersRecord(caller);
  // The security level is one byte at offset 107, so 255 still fits.
  EXPECT_EQ(static_cast<uint8_t>(written[107]), 255);
  // The city is cut to its 24-byte field.
  EXPECT_EQ(written.substr(25, 24), "A CITY NAME LONGER THAN ");
  // MM-DD-YY is stored as YYMMDD, so 01-02-96 becomes 960102.
  EXPECT_EQ(written.substr(87, 6), "960102");
  // Bytes before the city and from 191 on are not the caller's fields and stay as read.
  EXPECT_EQ(written.substr(0, 25), UsersRecordSample().substr(0, 25));
  EXPECT_EQ(written.substr(191), UsersRecordSample().substr(191));

  CallerRecord second;
  // Under kUsersSys only the last call date is taken from the record.
  ReadUsersRecord(UsersRecordSample(), kUsersSys, second);
  EXPECT_EQ(second.LastCallDate, "06-14-95");
  EXPECT_EQ(second.UserCity, "");
  EXPECT_EQ(second.SecurityLevel, 0);
}

TEST(PcboardUsers, AByteFieldThatCannotHoldItsValueIsOverflow) {
  CallerRecord caller;
  ReadUsersRecord(UsersRecordSample(), kPcboardSys, caller);
  // 256 and -1 cannot be held by a byte field, so each gives 6.
  caller.SecurityLevel = 256;
  EXPECT_EQ(ErrorNumberOf([&] { UpdatedUsersRecord(caller); }), 6);
  caller.SecurityLevel = 10;
  caller.PageLength = -1;
  EXPECT_EQ(ErrorNumberOf([&] { UpdatedUsersRecord(caller); }), 6);
  // A default record, with nothing read into it, gives 62 instead.
  EXPECT_EQ(ErrorNumberOf([] { UpdatedUsersRecord(CallerRecord{}); }), 62);
}

TEST(PcboardCallerLog, FourRecordsOf62CharactersAndCrLf) {
  CallerRecord caller;
  caller.CallerLogPath = "/bbs/CALLER";
  caller.NodeNumber = 3;
  caller.MinutesUsed = 12;
  caller.UserName = " MARIA LOPEZ ";
  const std::string records = CallerLogRecords(caller, "Talvo", kNow);
  // Four records of 62 characters, each followed by CR LF, make 64 bytes apiece.
  ASSERT_EQ(records.size(), 4u * 64);
  const auto record = [&](int n) { return records.substr(n * 64, 64); };
  const auto padded = [](std::string text) {
    text.resize(62, ' ');
    return text + "\r\n";
  };
  EXPECT_EQ(record(0), padded("      Logged off from (Talvo)"));
  EXPECT_EQ(record(1), padded("      Minutes Used: 12"));
  EXPECT_EQ(record(2), padded("06-15-26 (12:07) (3) MARIA LOPEZ Off Normally"));
  EXPECT_EQ(record(3), std::string(62, '*') + "\r\n");
  // A node number is appended to the log path, while node 0 adds nothing.
  EXPECT_EQ(CallerLogName(caller), "/bbs/CALLER3");

  caller.NodeNumber = 0;
  caller.MinutesUsed = -4;
  caller.UserName = std::string(40, 'N');
  const std::string second = CallerLogRecords(caller, "Talvo", kNow);
  // A positive count takes a leading blank, and a negative one puts its sign in that place.
  EXPECT_EQ(second.substr(64, 64), padded("      Minutes Used:-4"));
  // "06-15-26 (12:07) (0) " is 21 characters, so a 40-character name leaves only one blank of the
  // 62. " Off Normally" is cut off.
  EXPECT_EQ(second.substr(128, 64), "06-15-26 (12:07) (0) " + std::string(40, 'N') + " \r\n");
  EXPECT_EQ(CallerLogName(caller), "/bbs/CALLER");
}

// The files on disk.
struct PcboardFiles : ::testing::Test {
  // PCBDAT is cleared so that PCBOARD.DAT is looked for beside the drop file.
  PcboardFiles() {
    unsetenv("PCBDAT");
    Write("PCBOARD.SYS", PcboardSysSample());
    Write("PCBOARD.DAT", PcboardDatSample());
    Write("USERS", UsersFileSample());
    fixture.call.frame.DropFilePath = "PCBOARD.SYS";
    fixture.call.term.ProgramTitle = "Talvo";
  }
  static void Write(const std::string& name, const std::string& bytes) {
    // Binary mode with truncation, so the bytes on disk are exactly the sample.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }
  int ReadingError() {
    return ErrorNumberOf([&] { ReadPcboardSysFile(fixture.call); });
  }

  ScratchDirectory directory;
  CallFixture fixture;
};

TEST_F(PcboardFiles, ABadUsersFileOrRecordIsItsRunTimeErrorAndFillsNothing) {
  struct Case {
    const char* what;
    int recordNumber;
    std::string usersFile;
    int error;
  };
  // The USERS sample holds three 400-byte records, so record 4 lies beyond the file. Record 2
  // needs bytes 400 to 799, so a file of 799 bytes is cut short and gives 62 rather than 63.
  const std::vector<Case> cases = {
      {"beyond the file", 4, UsersFileSample(), 63},
      {"record 0", 0, UsersFileSample(), 63},
      {"negative", -1, UsersFileSample(), 63},
      {"cut short", 2, UsersFileSample().substr(0, 799), 62},
      {"empty file", 1, "", 63},
  };
  for (const Case& c : cases) {
    std::string pcboardSys = PcboardSysSample();
    // The USERS record number is the word at offset 23 of PCBOARD.SYS.
    PutWord(pcboardSys, 23, c.recordNumber);
    Write("PCBOARD.SYS", pcboardSys);
    Write("USERS", c.usersFile);
    EXPECT_EQ(ReadingError(), c.error) << c.what;
    // A failed read leaves the caller record empty, with not even the drop-file bytes kept.
    EXPECT_EQ(fixture.call.caller.UserName, "") << c.what;
    EXPECT_EQ(fixture.call.caller.PcboardSysBytes, "") << c.what;
  }
  std::remove("USERS");
  EXPECT_EQ(ReadingError(), 53);
  // A directory by the file's name must also give some error.
  std::filesystem::create_directory("USERS");
  EXPECT_NE(ReadingError(), 0);
}

TEST_F(PcboardFiles, AMissingOrShortPcboardDatIsItsRunTimeError) {
  std::remove("PCBOARD.DAT");
  EXPECT_EQ(ReadingError(), 53);
  Write("PCBOARD.DAT", "LINE 1\r\n");
  EXPECT_EQ(ReadingError(), 62);
  // The variable points the reader at another file, which is read and applied.
  setenv("PCBDAT", "ELSEWHERE.DAT", 1);
  Write("ELSEWHERE.DAT", PcboardDatSample("-1"));
  EXPECT_EQ(ReadingError(), 0);
  EXPECT_EQ(fixture.call.caller.SysopNextFlag, "X");
  // The fixture also clears PCBDAT, but clearing it here keeps it out of the rest of this test.
  unsetenv("PCBDAT");
}

TEST_F(PcboardFiles, NoConnectSpeedEndsTheStartSilently) {
  // Blanks where the connect speed stands end the start with code 3 and show nothing on local rows
  // 1 and 19.
  Write("PCBOARD.SYS", With(PcboardSysSample(), 18, "     "));
  EXPECT_EQ(EndingCode([&] { ReadPcboardSysFile(fixture.call); }), 3);
  EXPECT_EQ(fixture.LocalRow(1) + fixture.LocalRow(19), "");
}

TEST_F(PcboardFiles, TheWriterKeepsBytesAfterTheRecordAndOtherUsersRecords) {
  Write("PCBOARD.SYS", PcboardSysSample() + PatternBytes(20, 9));
  ASSERT_EQ(ReadingError(), 0);
  CallerRecord& caller = fixture.call.caller;
  caller.TimeLeft = 40;
  caller.TimesOn = 43;
  WritePcboardSysFile(fixture.call);
  const std::string pcboardSys = directory.Read("PCBOARD.SYS");
  // 128 bytes of record plus the 20 bytes after it, which are kept.
  ASSERT_EQ(pcboardSys.size(), 148u);
  EXPECT_EQ(WordAt(pcboardSys, 109), 40);
  EXPECT_EQ(pcboardSys.substr(128), PatternBytes(20, 9));
  const std::string users = directory.Read("USERS");
  ASSERT_EQ(users.size(), 1200u);
  // Only record 2, at 400, is rewritten; its times-on word is at offset 108 within it.
  EXPECT_EQ(WordAt(users, 400 + 108), 43);
  EXPECT_EQ(users.substr(0, 400), PatternBytes(400, 3));
  EXPECT_EQ(users.substr(800), PatternBytes(400, 4));
  // Without a logoff, nothing is written to the caller log.
  EXPECT_FALSE(directory.Has("CALLER3"));
}

TEST_F(PcboardFiles, ALogoffBlanksPcboardSysAndAppendsToTheCallerLog) {
  ASSERT_EQ(ReadingError(), 0);
  // A log left with a torn last record: the new records start over it.
  Write("CALLER3", std::string(64, 'a') + "torn");
  fixture.call.caller.LogoffRequested = true;
  WritePcboardSysFile(fixture.call);
  // The empty sysop-next flag is written as a blank in the logoff record.
  EXPECT_EQ(directory.Read("PCBOARD.SYS"), "-1 0-1 0 " + std::string(119, ' '));
  const std::string log = directory.Read("CALLER3");
  // The 64 a's stay, and the four records start at 64, over the torn bytes, giving 5 × 64.
  ASSERT_EQ(log.size(), 5u * 64);
  EXPECT_EQ(log.substr(0, 64), std::string(64, 'a'));
  EXPECT_EQ(log.substr(64, 29), "      Logged off from (Talvo)");
  EXPECT_EQ(log.substr(4 * 64), std::string(62, '*') + "\r\n");
}

TEST_F(PcboardFiles, RecordsAreReadAndWrittenInPlaceOnly) {
  // Record numbers start at 1, so record 3 is bytes 800 to 1199.
  EXPECT_EQ(ReadRecord("USERS", 3, 400, 1), PatternBytes(400, 4));
  WriteInPlace("USERS", 10, "ab", 1);
  // "ab" lands on bytes 10 and 11, and the bytes on either side are kept.
  EXPECT_EQ(directory.Read("USERS").substr(8, 6),
            PatternBytes(400, 3).substr(8, 2) + "ab" + PatternBytes(400, 3).substr(12, 2));
  // Writing in place never creates a file; a missing one gives 53.
  EXPECT_EQ(ErrorNumberOf([] { WriteInPlace("NOWHERE", 0, "x", 1); }), 53);
  EXPECT_FALSE(directory.Has("NOWHERE"));
}

}  // namespace
}  // namespace talvo::testing
