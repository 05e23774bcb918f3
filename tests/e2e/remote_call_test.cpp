/*
 * Tests the door as a BBS runs it for a remote caller: the config file path plus /FD, on a pty
 * read through libvterm. SetUp writes door.cfg, which names DOOR.SYS in the temporary directory.
 * Each test writes a drop file, plays the prompts and compares the DOOR.SYS written back line by
 * line, with two fields set in ExpectWrittenBack. Other tests cover hang-ups at a prompt and the
 * exit codes for a missing or unknown drop file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"
#include "support/door_sys_sample.h"

namespace talvo::e2e {
namespace {

using talvo::testing::DoorSysSampleLines;
using talvo::testing::JoinedLines;

// The lines of a file written with CR LF.
std::vector<std::string> DosLines(const std::string& bytes) {
  // The bytes are split at each CR LF; "A\r\nB\r\n" gives {"A","B"} and leaves start at 6, the
  // size.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = bytes.find("\r\n"); end != std::string::npos;
       start = end + 2, end = bytes.find("\r\n", start))
    lines.push_back(bytes.substr(start, end - start));
  // Bytes after the last CR LF fail this check and are not returned as a line.
  EXPECT_EQ(start, bytes.size()) << "a last line without CR LF";
  return lines;
}

// The door as a Linux BBS runs a native stdio door: "talvo <dir>/door.cfg /FD" in the door's
// directory, the caller on standard input and output (here a pty, read through libvterm).
class RemoteCall : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    WriteFile(directory_ + "/door.cfg",
              directory_ + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n3\n");
  }
  void TearDown() override { std::system(("rm -rf " + directory_).c_str()); }

  std::string DropFile() const { return directory_ + "/DOOR.SYS"; }

  PtySession StartDoor() {
    return PtySession({TALVO_BINARY, directory_ + "/door.cfg", "/FD"}, directory_);
  }

  // DOOR.SYS as written back after a call of under a minute or just over one.
  void ExpectWrittenBack(std::vector<std::string> lines, const std::string& what) {
    const std::vector<std::string> written = DosLines(ReadFile(DropFile()));
    // At least 19 lines are needed before index 18 can be read.
    ASSERT_GE(written.size(), 19u) << what;
    // Index 18 may hold either value; its written value is copied into the expectation so only the
    // other lines are compared, and index 16 is set to the fixed value the door is expected to
    // write.
    EXPECT_TRUE(written[18] == "45" || written[18] == "44") << what << ": " << written[18];
    lines[16] = "05-30-26";
    lines[18] = written[18];
    EXPECT_EQ(written, lines) << what;
  }

  std::string directory_;
};

TEST_F(RemoteCall, AShortCallIsProbedPlayedAndWrittenBackLineForLine) {
  const std::vector<std::string> lines = DoorSysSampleLines();
  // A 31-line drop file is expected back with one empty line added as its 32nd.
  const std::vector<std::string> thirtyOne(lines.begin(), lines.begin() + 31);
  std::vector<std::string> thirtyOneBack = thirtyOne;
  thirtyOneBack.push_back("");
  std::vector<std::string> com0 = lines;
  com0[0] = "COM0:";
  std::vector<std::string> com0Back = com0;
  com0Back[1] = "LOCAL";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> back;
  };
  const std::vector<Case> cases = {
      {"52 lines, CR LF", JoinedLines(lines, "\r\n"), lines},
      {"LF line ends", JoinedLines(lines, "\n"), lines},
      {"31 lines", JoinedLines(thirtyOne, "\n"), thirtyOneBack},
      {"Ctrl-Z at the end", JoinedLines(lines, "\r\n") + "\x1a", lines},
      {"COM0: on line 1", JoinedLines(com0, "\n"), com0Back},
  };
  for (const Case& c : cases) {
    WriteFile(DropFile(), c.bytes);
    // Each case is a first call of the day, whatever the attempt limit.
    std::remove((directory_ + "/talvo.usr").c_str());
    PtySession door = StartDoor();

    ASSERT_TRUE(door.WaitForText("Welcome to the Orrery Subscription Door")) << c.what;
    // The door's first bytes must be ESC [6n, the ANSI cursor-position request; rfind at 0
    // returning 0 is a starts-with test.
    EXPECT_EQ(door.Output().rfind("\x1b[6n", 0), 0u) << c.what;
    // The probe's wait is 2 seconds; the welcome comes as soon as the report is in.
    const int64_t sinceReport = door.MillisecondsSinceAnswer();
    EXPECT_GE(sinceReport, 0) << c.what;
    EXPECT_LT(sinceReport, 1000) << c.what;
    // The measured delay is stored as a property in the test's XML output.
    RecordProperty(std::string("report_to_welcome_ms ") + c.what, static_cast<int>(sinceReport));

    Answer(door, "Press <ENTER> to Continue", "\r");
    Answer(door, "pick a TWO DIGIT number and see if", "\r");
    Answer(door, "Please pick a TWO DIGIT number from 00 to 99:", "99\r");
    Answer(door, "Please make your selection?", "q\r");
    EXPECT_EQ(door.WaitExit(), 0) << c.what;
    ExpectWrittenBack(c.back, c.what);
  }
}

TEST_F(RemoteCall, ACallerGoneAtAPromptEndsTheDoorWithinASecondAndItIsWrittenBack) {
  struct Case {
    const char* what;
    std::function<void(PtySession&)> hangUp;
  };
  const std::vector<Case> cases = {
      {"line dropped", [](PtySession& door) { door.CloseTerminal(); }},
      {"SIGHUP", [](PtySession& door) { door.Signal(SIGHUP); }},
      {"SIGTERM", [](PtySession& door) { door.Signal(SIGTERM); }},
  };
  for (const Case& c : cases) {
    WriteFile(DropFile(), JoinedLines(DoorSysSampleLines(), "\n"));
    PtySession door = StartDoor();
    // The empty reply only waits for the prompt, so the hang-up comes while the door is waiting
    // for input.
    Answer(door, "Press <ENTER> to Continue", "");
    c.hangUp(door);
    // Each kind of hang-up must end the door with code 0 within 1000 ms.
    EXPECT_EQ(door.WaitExit(1000), 0) << c.what;
    ExpectWrittenBack(DoorSysSampleLines(), c.what);
  }
}

TEST_F(RemoteCall, AMissingDoorSysIsLoggedAndEndsWithCode2WithoutAByteToTheCaller) {
  PtySession door = StartDoor();
  // No DOOR.SYS is written in this test; the door must exit with 2, send nothing to the caller and
  // log one CR LF-ended line to LINTEL.ERR.
  EXPECT_EQ(door.WaitExit(10000), 2);
  EXPECT_EQ(door.Output(), "");
  const std::regex line(
      "Lintel: ERROR #  53  in Line 30  ON \\d\\d-\\d\\d-\\d{4} AT \\d\\d:\\d\\d:\\d\\d\r\n");
  const std::string log = ReadFile(directory_ + "/LINTEL.ERR");
  EXPECT_TRUE(std::regex_match(log, line)) << log;
}

TEST_F(RemoteCall, AnUnknownDropFileNameEndsWithCode3WithoutAByteToTheCaller) {
  // The config now names EXITINFO.BBS in place of DOOR.SYS; the door must exit with 3 and send
  // nothing.
  WriteFile(directory_ + "/door.cfg", directory_ + "/EXITINFO.BBS\nThe Orrery BBS\nErik\nSysop\n");
  PtySession door = StartDoor();
  EXPECT_EQ(door.WaitExit(10000), 3);
  EXPECT_EQ(door.Output(), "");
}

}  // namespace
}  // namespace talvo::e2e
