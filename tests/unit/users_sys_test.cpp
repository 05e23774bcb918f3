/*
 * Tests the binary USERS.SYS record: its day numbers, how the version picks a 258- or 285-byte
 * layout, the fields read, errors on short input, and an updater that changes only its own
 * offsets. The later tests put PCBOARD.SYS, USERS.SYS, PCBOARD.DAT and a USERS file for node 3 in
 * a scratch directory and drive the frame's reader and writer over them. Read errors surface as
 * RunTimeError numbers: 62 for a file too short and 53 for a missing one. A bad PCBOARD.SYS
 * instead ends the call with code 3.
 */
#include "dropfile/users_sys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "frame/users_sys_file.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/pcboard_samples.h"

namespace talvo::testing {
namespace {

// The updater writes this clock's 21:05 at offsets 134 to 139. After a log-off it also stores the
// clock's day number, 34863, at offset 132.
const ClockTime kJune14th1995{1995, 6, 14, 21, 5, 0, 0};

CallerRecord Read(const std::string& bytes) {
  CallerRecord caller;
  ReadUsersSys(bytes, caller);
  return caller;
}

// Returns the RunTimeError number, or 0 when the read succeeds.
int ReadingError(const std::string& bytes) {
  try {
    Read(bytes);
  } catch (const RunTimeError& error) {
    return error.number;
  }
  return 0;
}

TEST(UsersSys, DayNumbersCountNoLeapDays) {
  EXPECT_EQ(UsersSysDayNumber(1995, 6, 14), 34863);
  EXPECT_EQ(UsersSysDayNumber(1995, 12, 31), 35063);
  // 1996 is a leap year, and 1 March still lies 59 days after the year's day 0 (35064).
  EXPECT_EQ(UsersSysDayNumber(1996, 3, 1), 35064 + 1 + 59);
  // 2026 is past 16 bits' signed range: the bits are kept.
  EXPECT_EQ(UsersSysDayNumber(2026, 6, 15), 46021 + 15 + 151);
}

TEST(UsersSys, TheVersionChoosesTheLayout) {
  struct Case {
    int version;
    size_t size;
    std::string alias;
  };
  // Versions below 1500, -1 included, use 258 bytes with no alias, and 1500 adds 27 bytes that
  // hold the alias. Trailing bytes are ignored, and UsersSysBytes keeps exactly the layout's
  // bytes.
  for (const Case& c : {Case{1400, 258, ""}, Case{1499, 258, ""}, Case{1500, 285, "STARGAZER"},
                        Case{-1, 258, ""}}) {
    const CallerRecord caller = Read(UsersSysSample(c.version) + "extra");
    EXPECT_EQ(caller.UsersSysVersion, c.version);
    EXPECT_EQ(caller.UsersSysBytes, UsersSysSample(c.version)) << c.version;
    EXPECT_EQ(caller.UsersSysBytes.size(), c.size) << c.version;
    EXPECT_EQ(caller.UserAlias, c.alias) << c.version;
  }
}

TEST(UsersSys, TakesEachFieldNulsCountingAsBlanks) {
  // Text fields come back trimmed, with NUL bytes treated as blanks.
  const CallerRecord caller = Read(UsersSysSample(1500));
  EXPECT_EQ(caller.UserName, "MARIA LOPEZ");
  EXPECT_EQ(caller.UserCity, "SANTA FE, NM");
  EXPECT_EQ(caller.UserPassword, "ORRERY");
  EXPECT_EQ(caller.DataPhone, "505-555-0102");
  EXPECT_EQ(caller.HomePhone, "505-555-0198");
  EXPECT_EQ(caller.ExpertMode, "Y");
  EXPECT_EQ(caller.DefaultProtocol, "Z");
  EXPECT_EQ(caller.SecurityLevel, 100);
  EXPECT_EQ(caller.TimesOn, 43);
  EXPECT_EQ(caller.PageLength, 24);
  EXPECT_EQ(caller.Uploads, 8);
  EXPECT_EQ(caller.Downloads, 301);
  EXPECT_EQ(caller.UserComment, "WATCHES COMETS");
  EXPECT_EQ(caller.UsersSysMinutes, 60);

  std::string expertTwo = UsersSysSample(1400);
  // Byte 140 holds the expert flag, and a value of 2 reads as N.
  expertTwo[140] = 2;
  EXPECT_EQ(Read(expertTwo).ExpertMode, "N");
}

TEST(UsersSys, AFileShorterThanItsLayoutIsInputPastEnd) {
  // Any length short of the version's layout raises error 62. A version 1500 record cut at 258
  // bytes still counts as short.
  EXPECT_EQ(ReadingError(""), 62);
  EXPECT_EQ(ReadingError(UsersSysSample(1400).substr(0, 257)), 62);
  EXPECT_EQ(ReadingError(UsersSysSample(1500).substr(0, 284)), 62);
  EXPECT_EQ(ReadingError(UsersSysSample(1500).substr(0, 258)), 62);
}

TEST(UsersSys, TheWriterChangesOnlyItsOffsets) {
  struct Case {
    int version;
    bool logoff;
    int minutes;
  };
  // 12 minutes used, 5 given by the sysop: a log-off adds 7, a normal return -5.
  for (const Case& c :
       {Case{1400, false, 55}, Case{1400, true, 67}, Case{1500, false, 55}, Case{1500, true, 67}}) {
    CallerRecord caller = Read(UsersSysSample(c.version));
    caller.ExpirationDate = "951231";
    caller.MinutesUsed = 12;
    caller.TimeAdjust = -5;
    caller.LogoffRequested = c.logoff;
    caller.SecurityLevel = 70000;
    const std::string original = UsersSysSample(c.version);
    const std::string written = UpdatedUsersSys(caller, kJune14th1995);
    ASSERT_EQ(written.size(), original.size());
    EXPECT_EQ(written[39], 1);
    EXPECT_EQ(written.substr(134, 6), "21:05 ");
    // Security 70000 does not fit in 16 bits, so only its low 16 bits are stored.
    EXPECT_EQ(WordAt(written, 145), static_cast<int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(WordAt(written, 220), c.minutes) << c.version << c.logoff;
    // The expiration text 951231 becomes 35063, the value the day-number test expects for the last
    // day of that year.
    EXPECT_EQ(static_cast<uint16_t>(WordAt(written, 222)), 35063);
    // Without a log-off, the word at 132 keeps the sample's 34000.
    EXPECT_EQ(static_cast<uint16_t>(WordAt(written, 132)), c.logoff ? 34863 : 34000);
    // Every byte outside this set must match the sample. A log-off adds offsets 132 and 133, and
    // version 1500 adds the alias bytes 259 to 284.
    std::set<size_t> changed = {39, 134, 135, 136, 137, 138, 139, 145, 146, 220, 221, 222, 223};
    if (c.logoff)
      changed.insert({132, 133});
    if (c.version >= 1500) {
      EXPECT_EQ(written.substr(259), "STARGAZER" + std::string(17, ' '));
      for (size_t i = 259; i < 285; ++i) changed.insert(i);
    }
    for (size_t i = 0; i < written.size(); ++i) {
      if (!changed.count(i)) {
        EXPECT_EQ(written[i], original[i]) << "byte " << i;
      }
    }
  }
}

TEST(UsersSys, AnAliasFlaggedZeroIsEmptyAndWrittenAsBlanks) {
  std::string bytes = UsersSysSample(1500);
  // Offset 258 is the alias flag. An ASCII 0 there empties the alias, and the writer then fills
  // all 26 alias bytes with blanks.
  bytes[258] = '0';
  const CallerRecord caller = Read(bytes);
  EXPECT_EQ(caller.UserAlias, "");
  EXPECT_EQ(UpdatedUsersSys(caller, kJune14th1995).substr(259), std::string(26, ' '));
}

TEST(UsersSys, ABlankExpirationDateIsDayZeroAndMinutesMustFit) {
  CallerRecord caller = Read(UsersSysSample(1400));
  caller.ExpirationDate = "      ";
  EXPECT_EQ(WordAt(UpdatedUsersSys(caller, kJune14th1995), 222), 0);
  // 32767 minutes of adjustment push the minutes word at 220 past 16 bits, which raises run-time
  // error 6.
  caller.TimeAdjust = 32767;
  try {
    UpdatedUsersSys(caller, kJune14th1995);
    ADD_FAILURE() << "the minutes fitted";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 6);
  }
}

// The files of a node on disk, USERS.SYS beside its PCBOARD.SYS.
struct UsersSysFiles : ::testing::Test {
  UsersSysFiles() {
    // Each test starts with PCBDAT unset and all four files written fresh from the samples.
    unsetenv("PCBDAT");
    std::filesystem::create_directory("node3");
    Write("node3/PCBOARD.SYS", PcboardSysSample());
    Write("node3/USERS.SYS", UsersSysSample(1400));
    Write("node3/PCBOARD.DAT", PcboardDatSample());
    Write("USERS", UsersFileSample());
    fixture.call.frame.DropFilePath = "node3/USERS.SYS";
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }

  ScratchDirectory directory;
  CallFixture fixture;
};

TEST_F(UsersSysFiles, AMissingOrShortPcboardSysEndsTheStartWithAWord) {
  // An empty PCBOARD.SYS and a 127-byte one each end the call with code 3, after the error text
  // stays up for 4 seconds, and fill no caller field. A PCBOARD.SYS that is absent ends the same
  // way.
  for (const std::string& pcboardSys : {std::string(), PcboardSysSample().substr(0, 127)}) {
    Write("node3/PCBOARD.SYS", pcboardSys);
    const int start = fixture.call.SecondsNow();
    EXPECT_EQ(EndingCode([&] { ReadUsersSysFile(fixture.call); }), 3);
    EXPECT_TRUE(fixture.console.EverShowed("Error reading PCBOARD.SYS"));
    EXPECT_EQ(fixture.call.SecondsNow() - start, 4);
    EXPECT_EQ(fixture.call.caller.UserName, "");
  }
  std::remove("node3/PCBOARD.SYS");
  EXPECT_EQ(EndingCode([&] { ReadUsersSysFile(fixture.call); }), 3);
}

TEST_F(UsersSysFiles, AMissingOrShortUsersSysIsItsRunTimeErrorAndFillsNothing) {
  // 270 bytes is longer than the 258-byte layout but short of the 285 that version 1500 needs, so
  // it still gives error 62.
  const std::vector<std::pair<std::string, int>> cases = {{UsersSysSample(1500).substr(0, 270), 62},
                                                          {"", 62}};
  for (const auto& [bytes, number] : cases) {
    Write("node3/USERS.SYS", bytes);
    try {
      ReadUsersSysFile(fixture.call);
      ADD_FAILURE() << "read " << bytes.size() << " bytes";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, number);
    }
    // The record number staying 0 shows that no field was filled before the error.
    EXPECT_EQ(fixture.call.caller.UserRecordNumber, 0);
  }
  std::remove("node3/USERS.SYS");
  try {
    ReadUsersSysFile(fixture.call);
    ADD_FAILURE() << "read a missing file";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 53);
  }
}

TEST_F(UsersSysFiles, ReadsTheThreeFilesAndWritesEachBackInPlace) {
  ReadUsersSysFile(fixture.call);
  CallerRecord& caller = fixture.call.caller;
  EXPECT_EQ(caller.DropFileType, kUsersSys);
  EXPECT_EQ(caller.UserName, "MARIA LOPEZ");
  EXPECT_EQ(caller.BaudRate, "2400");
  EXPECT_EQ(caller.LastCallDate, "06-14-95");
  EXPECT_EQ(caller.ExpirationDate, "951231");
  EXPECT_EQ(caller.SecurityLevel, 100);
  caller.TimeLeft = 30;
  // The writer updates the USERS record, PCBOARD.SYS and USERS.SYS in place.
  WriteUsersSysFile(fixture.call);
  // The USERS record now holds what USERS.SYS gave.
  const std::string users = directory.Read("USERS");
  EXPECT_EQ(users.substr(400 + 25, 24), "SANTA FE, NM" + std::string(12, ' '));
  EXPECT_EQ(static_cast<uint8_t>(users[400 + 107]), 100);
  // The record under test starts at byte 400, and the 400 bytes before it must keep their sample
  // pattern. Within the record, the city is 24 blank-padded bytes at offset 25 and the security
  // level is a byte at offset 107.
  EXPECT_EQ(users.substr(0, 400), PatternBytes(400, 3));
  const std::string pcboardSys = directory.Read("node3/PCBOARD.SYS");
  // The minutes left go to the word at offset 109, while bytes 80 to 83 keep their sample value.
  EXPECT_EQ(WordAt(pcboardSys, 109), 30);
  EXPECT_EQ(pcboardSys.substr(80, 4), ".SPA");
  const std::string usersSys = directory.Read("node3/USERS.SYS");
  // USERS.SYS keeps its 258-byte layout, with byte 39 and the expiration day set as in the updater
  // test.
  ASSERT_EQ(usersSys.size(), 258u);
  EXPECT_EQ(usersSys[39], 1);
  EXPECT_EQ(static_cast<uint16_t>(WordAt(usersSys, 222)), 35063);
}

}  // namespace
}  // namespace talvo::testing
