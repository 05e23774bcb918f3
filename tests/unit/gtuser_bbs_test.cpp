/*
 * Tests ReadGtuserBbs, which parses the first line of a GTUSER.BBS drop file into a CallerRecord
 * using the time passed in. It also tests ReadGtuserBbsFile, which finds the file named by the
 * frame's DropFilePath in any letter case and reads it into the call. The helpers build sample
 * lines from ten blank-separated fields and read them into a record preset with port 2 and node 4,
 * so each test can check that those values survive. A bad line throws RunTimeError carrying a
 * number and a line, and the record is left as it was.
 */
#include "dropfile/gtuser_bbs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frame/gtuser_bbs_file.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

using Fields = std::vector<std::string>;

// kNoon is the default time for minute arithmetic: with the sample logon of 11:50 it is ten
// minutes in.
const ClockTime kNoon{2026, 6, 15, 12, 0, 0, 0};

// The line's fields in order: privilege, first and last name, an unused field, speed,
// graphics, last call, the two minute limits, the logon time.
Fields SampleFields() {
  return {"A", "JOHN", "SMITH", "1234", "38400,2400", "ANSI", "05-30-26", "60", "45", "11:50"};
}

std::string LineOf(const Fields& fields) {
  std::string line;
  // The fields are joined with single blanks and no blank at the ends.
  for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
  return line;
}

// The sample with one field (0 is the privilege character) replaced.
std::string SampleWith(size_t index, const std::string& text) {
  Fields fields = SampleFields();
  fields[index] = text;
  // The CRLF is added so the line reads as a complete first line.
  return LineOf(fields) + "\r\n";
}

// A caller as the configuration file leaves it: port 2, node 4.
CallerRecord Configured() {
  CallerRecord caller;
  caller.ComPort = 2;
  caller.NodeNumber = 4;
  return caller;
}

CallerRecord Read(const std::string& bytes, const ClockTime& now = kNoon) {
  CallerRecord caller = Configured();
  ReadGtuserBbs(bytes, caller, now);
  return caller;
}

std::string NulsForBlanks(std::string line) {
  for (char& c : line)
    if (c == ' ')
      c = '\0';
  return line;
}

// Returns nullopt when the bytes read without error.
std::optional<RunTimeError> ReadError(const std::string& bytes, const ClockTime& now = kNoon) {
  try {
    Read(bytes, now);
  } catch (const RunTimeError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(GtuserBbs, ReadsTheFieldsOfTheLineAndKeepsTheConfiguredPortAndNode) {
  const CallerRecord c = Read(LineOf(SampleFields()) + "\r\n");
  EXPECT_EQ(c.SecurityLevel, 52);
  EXPECT_EQ(c.FirstName, "JOHN");
  EXPECT_EQ(c.LastName, "SMITH");
  EXPECT_EQ(c.UserName, "JOHN SMITH");
  EXPECT_EQ(c.LockedRate, "38400");
  EXPECT_EQ(c.BaudRate, "2400");
  // The call is remote because the speed field is not LOCAL.
  EXPECT_FALSE(c.LocalMode);
  EXPECT_TRUE(c.ColorOn);
  EXPECT_EQ(c.LastCallDate, "05-30-26");
  EXPECT_EQ(c.LogonTime, "11:50");
  EXPECT_EQ(c.LogonMinute, 11 * 60 + 50);
  // The smaller limit, 45, less the 10 minutes since the logon.
  EXPECT_EQ(c.MinutesLeft, 35);
  EXPECT_TRUE(c.ScreenOn);
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.NodeNumber, 4);
  EXPECT_EQ(c.DropFileType, kNoDropFile);
}

TEST(GtuserBbs, ThePrivilegeCharacterGivesTheSecurityLevel) {
  // Only the first character counts. '0'-'9' give 62 down to 53, 'A'-'Z' give 52 down to 27 and
  // 'a'-'z' give 26 down to 1, and anything else gives 63. "M1" takes 'M', twelve letters after
  // 'A', so 52 - 12 = 40.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"0", 62}, {"9", 53}, {"A", 52}, {"Z", 27}, {"a", 26}, {"z", 1},     {"#", 63},  {"/", 63},
      {":", 63}, {"@", 63}, {"[", 63}, {"`", 63}, {"{", 63}, {"\x8e", 63}, {"M1", 40},
  };
  for (const auto& [privilege, level] : cases)
    EXPECT_EQ(Read(SampleWith(0, privilege)).SecurityLevel, level) << privilege;
}

TEST(GtuserBbs, TheSpeedFieldGivesLockedRateAndSpeedOrALocalCall) {
  struct Case {
    std::string field;
    std::string lockedRate;
    std::string baudRate;
    bool local;
  };
  // The field is split at its first comma: the part before is LockedRate and the rest is BaudRate.
  // Without a comma the whole field is BaudRate. The call is local only when BaudRate is exactly
  // "LOCAL" in capitals.
  const std::vector<Case> cases = {
      {"38400,2400", "38400", "2400", false}, {"2400", "", "2400", false},
      {"9600,", "9600", "", false},           {",2400,x", "", "2400,x", false},
      {"LOCAL", "", "LOCAL", true},           {"38400,LOCAL", "38400", "LOCAL", true},
      {"local", "", "local", false},
  };
  for (const Case& c : cases) {
    const CallerRecord caller = Read(SampleWith(4, c.field));
    EXPECT_EQ(caller.LockedRate, c.lockedRate) << c.field;
    EXPECT_EQ(caller.BaudRate, c.baudRate) << c.field;
    EXPECT_EQ(caller.LocalMode, c.local) << c.field;
  }
}

TEST(GtuserBbs, NamesGraphicsAndTheLastNameStandIn) {
  const CallerRecord noLastName = Read(SampleWith(2, ";"));
  // The ";" last name becomes a blank, and UserName joins it with one more blank after JOHN,
  // giving "JOHN  ".
  EXPECT_EQ(noLastName.LastName, " ");
  EXPECT_EQ(noLastName.UserName, "JOHN  ");
  EXPECT_EQ(noLastName.FirstName, "JOHN");
  // Only the exact word ANSI turns colour on.
  for (const char* graphics : {"ansi", "ANSI-G", "ASCII"})
    EXPECT_FALSE(Read(SampleWith(5, graphics)).ColorOn) << graphics;
  // A NUL inside a field is kept, since only blanks separate fields.
  EXPECT_EQ(Read(SampleWith(1, NulsForBlanks("JO HN"))).FirstName, std::string("JO\0HN", 5));
}

TEST(GtuserBbs, FieldsEndAtBlanksTakenOneAfterTheOther) {
  // Doubled blanks make empty fields and move the later ones along.
  const CallerRecord doubled = Read("A JOHN  SMITH 1234 38400,2400 ANSI 05-30-26 60 45 11:50\r\n");
  EXPECT_EQ(doubled.UserName, "JOHN ");
  EXPECT_EQ(doubled.BaudRate, "1234");
  EXPECT_FALSE(doubled.ColorOn);
  EXPECT_EQ(doubled.LastCallDate, "ANSI");
  // The shift leaves "05-30-26" and "60" as the limits. The first reads as 5, the smaller one, and
  // 5 less the 10 minutes since 11:50 gives -5.
  EXPECT_EQ(doubled.MinutesLeft, 5 - 10);

  // The character after the sixth blank is skipped, so a blank there belongs to field 7.
  const CallerRecord padded = Read("A JOHN SMITH 1234 38400,2400 ANSI  05-30-26 60 45 11:50\r\n");
  EXPECT_EQ(padded.LastCallDate, "05-30-26");
  EXPECT_EQ(padded.MinutesLeft, 35);

  // Whatever follows the ninth blank, the logon time is the last five characters.
  const CallerRecord trailing =
      Read("A JOHN SMITH 1234 38400,2400 ANSI 05-30-26 60 45 by the way 11:55\r\n");
  EXPECT_EQ(trailing.LogonTime, "11:55");
  // A logon of 11:55 is five minutes before noon, so 45 - 5 = 40.
  EXPECT_EQ(trailing.MinutesLeft, 40);
}

TEST(GtuserBbs, MinutesLeftCountFromTheLogonTimeAcrossMidnight) {
  struct Case {
    std::string logon;
    ClockTime now;
    int16_t minutesLeft;
  };
  // From 23:50 to 00:05 is 15 minutes across midnight. From 00:00 to 23:59 is 1439 minutes on the
  // same day.
  const std::vector<Case> cases = {
      {"23:50", {2026, 6, 16, 0, 5, 0, 0}, 45 - 15},
      {"12:00", kNoon, 45},
      {"00:00", {2026, 6, 15, 23, 59, 0, 0}, 45 - 1439},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(SampleWith(9, c.logon), c.now).MinutesLeft, c.minutesLeft) << c.logon;
}

TEST(GtuserBbs, LineEndsBlanksAndTheEndOfFileMarkDoNotChangeWhatIsRead) {
  const std::string line = LineOf(SampleFields());
  for (const std::string& bytes :
       {line, line + "\n", "   " + line + "  \r\nsecond line", line + "\x1a" + "junk"}) {
    const CallerRecord c = Read(bytes);
    EXPECT_EQ(c.SecurityLevel, 52);
    EXPECT_EQ(c.UserName, "JOHN SMITH");
    EXPECT_EQ(c.LogonTime, "11:50");
    EXPECT_EQ(c.MinutesLeft, 35);
  }
}

TEST(GtuserBbs, AShortOrBadLineIsAnErrorAndLeavesTheRecordAlone) {
  struct Case {
    const char* what;
    std::string bytes;
    int number;
    int line;
  };
  const std::vector<Case> cases = {
      {"empty file", "", 62, 1},
      {"Ctrl-Z only", "\x1a", 62, 1},
      {"blank first line", "   \r\n" + LineOf(SampleFields()) + "\r\n", 62, 1},
      {"eight blanks", "A JOHN SMITH 1234 2400 ANSI 05-30-26 60 11:50\r\n", 62, 9},
      {"one field", std::string(100000, 'x') + "\r\n", 62, 1},
      {"NUL bytes for blanks", NulsForBlanks(LineOf(SampleFields())), 62, 1},
  };
  for (const Case& c : cases) {
    CallerRecord caller = Configured();
    // UserName is preset and SecurityLevel starts at 0, so any partial write before the error
    // would show.
    caller.UserName = "KEEP";
    try {
      ReadGtuserBbs(c.bytes, caller, kNoon);
      ADD_FAILURE() << c.what << " was read";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, c.number) << c.what;
      EXPECT_EQ(error.line, c.line) << c.what;
    }
    EXPECT_EQ(caller.UserName, "KEEP") << c.what;
    EXPECT_EQ(caller.SecurityLevel, 0) << c.what;
  }
  // 32767 in the first limit field is still read without error.
  EXPECT_EQ(ReadError(SampleWith(7, "32767")), std::nullopt);
}

// A minute count too wide for the door is held at the field's end, never an error.
TEST(GtuserBbs, AMinuteCountTooWideIsHeldAtTheFieldsEnd) {
  // Each limit is held within the 16-bit range before the smaller one is taken. 4294967295 is held
  // at 32767, so 45 wins and gives 35. 65535 is held likewise, so 60 wins and gives 50. -40000 is
  // held at -32768 and stays there even after the 10 minutes are taken off.
  const std::vector<std::pair<std::string, int>> cases = {
      {SampleWith(7, "4294967295"), 45 - 10},
      {SampleWith(8, "65535"), 60 - 10},
      {SampleWith(7, "-40000"), -32768},
  };
  for (const auto& [bytes, minutesLeft] : cases) {
    CallerRecord caller = Configured();
    ReadGtuserBbs(bytes, caller, kNoon);
    EXPECT_EQ(caller.MinutesLeft, minutesLeft) << bytes;
  }
}

struct GtuserBbsFileTest : ::testing::Test, CallFixture {
  // The path is in capitals while the tests create the file in lower case or leave it out.
  GtuserBbsFileTest() { call.frame.DropFilePath = "bbs/GTUSER.BBS"; }
  ScratchDirectory directory;
};

TEST_F(GtuserBbsFileTest, ReadsTheFileInAnyCaseOfItsName) {
  std::filesystem::create_directory("bbs");
  std::ofstream("bbs/gtuser.bbs", std::ios::binary) << LineOf(SampleFields()) << "\r\n";
  ReadGtuserBbsFile(call);
  EXPECT_EQ(call.caller.DropFileType, kGtuserBbs);
  EXPECT_EQ(call.caller.UserName, "JOHN SMITH");
  EXPECT_EQ(call.caller.MinutesLeft, 35);
  // DropFileFound records the spelling actually found on disk.
  EXPECT_EQ(call.frame.DropFileFound, "bbs/gtuser.bbs");
}

TEST_F(GtuserBbsFileTest, AMissingFileEndsThroughTheErrorTrapAtLocation45) {
  EXPECT_EQ(EndingCode([&] { ReadGtuserBbsFile(call); }), 2);
  EXPECT_EQ(call.caller.DropFileType, kGtuserBbs);
  EXPECT_TRUE(console.EverShowed(std::string(19, ' ') + "Error reading System File!!"));
  EXPECT_EQ(directory.Read("LINTEL.ERR").rfind("Lintel: ERROR #  53  in Line 45  ON ", 0), 0u);
}

TEST_F(GtuserBbsFileTest, ADirectoryInPlaceOfTheFileCannotBeRead) {
  std::filesystem::create_directories("bbs/GTUSER.BBS");
  // A directory instead raises error 75 straight to the caller, without passing through the trap,
  // and nothing is stored in the record.
  try {
    ReadGtuserBbsFile(call);
    ADD_FAILURE() << "a directory was read";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 75);
    EXPECT_EQ(error.line, 45);
  }
  EXPECT_EQ(call.caller.UserName, "");
}

}  // namespace
}  // namespace talvo::testing
