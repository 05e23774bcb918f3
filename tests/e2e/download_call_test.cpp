#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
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

std::string MadeDirectory() {
  char pattern[] = "/tmp/talvo-e2e-XXXXXX";
  return mkdtemp(pattern) ? pattern : "";
}

// One talvo.usr record: the name blank-padded to 25, the count in two bytes, low first.
std::string AttemptRecord(const std::string& name, int count) {
  return name + std::string(25 - name.size(), ' ') + static_cast<char>(count) + '\0';
}

// The standard output of a command run by the shell.
std::string CommandOutput(const std::string& command) {
  std::string bytes;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, n);
    pclose(pipe);
  }
  return bytes;
}

// The door run by a BBS as a stdio door with an attempt limit of 2, the order form beside
// it, the caller (Maria Lindqvist in DOOR.SYS) on a pty with lrzsz at hand.
class DownloadCall : public ::testing::Test {
 protected:
  void SetUp() override {
    door_ = MadeDirectory();
    caller_ = MadeDirectory();
    ASSERT_FALSE(door_.empty() || caller_.empty());
    WriteFile(door_ + "/door.cfg", door_ + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n2\n");
    WriteFile(door_ + "/DOOR.SYS", JoinedLines(DoorSysSampleLines(), "\r\n"));
    std::filesystem::copy_file(Form(), door_ + "/orrery.frm");
  }
  void TearDown() override {
    std::filesystem::remove_all(door_);
    std::filesystem::remove_all(caller_);
  }

  static std::string Form() { return std::string(TALVO_SOURCE_DIR) + "/samples/orrery.frm"; }

  PtySession StartDoor() { return PtySession({TALVO_BINARY, door_ + "/door.cfg", "/FD"}, door_); }

  // A call of a caller already over the limit: the menu at once, then the download in the
  // protocol of key received by the caller's program.
  void Download(const std::string& key, const std::vector<std::string>& receiver) {
    WriteFile(door_ + "/talvo.usr", AttemptRecord("Maria Lindqvist", 2));
    PtySession door = StartDoor();
    Answer(door, "You have used up all the attempts your Sysop allows today!", "\r");
    Answer(door, "Please make your selection?", "2\r");
    Answer(door, "Your Selection?", key + "\r");
    ASSERT_TRUE(door.WaitForText("Starting transfer of orrery.zip")) << door.Screen();
    EXPECT_EQ(door.RunOnTerminal(receiver, caller_), 0) << key;
    EXPECT_EQ(door.WaitExit(15000), 0) << key << "\n" << door.Screen();
    ExpectReceivedAndLogged(key);
  }

  void ExpectReceivedAndLogged(const std::string& key) {
    EXPECT_EQ(CommandOutput("unzip -p " + caller_ + "/orrery.zip orrery.frm 2>/dev/null"),
              ReadFile(Form()))
        << key;
    EXPECT_FALSE(std::filesystem::exists(door_ + "/orrery.zip")) << key;
    const std::string log = ReadFile(door_ + "/talvo.log");
    EXPECT_EQ(log.rfind("\"Maria Lindqvist, on ", 0), 0u) << log;
    EXPECT_NE(log.find(", Downloaded the orrery.zip file.\"\r\n"), std::string::npos) << log;
  }

  std::string door_;
  std::string caller_;
};

TEST_F(DownloadCall, ThirdCallOverALimitOfTwoGoesToTheMenuAndZmodemDeliversTheForm) {
  for (int call = 1; call <= 2; ++call) {
    PtySession door = StartDoor();
    ASSERT_TRUE(door.WaitForText("Welcome to the Orrery Subscription Door")) << call;
    door.CloseTerminal();
    door.WaitExit();
  }
  PtySession door = StartDoor();
  ASSERT_TRUE(door.WaitForText("You have used up all the attempts your Sysop allows today!"))
      << door.Screen();
  EXPECT_EQ(door.Row(10), "          You have used up all the attempts your Sysop allows today!");
  EXPECT_EQ(ReadFile(door_ + "/talvo.usr"), AttemptRecord("Maria Lindqvist", 2));
  door.Send("\r");
  Answer(door, "Please make your selection?", "2\r");
  Answer(door, "Your Selection?", "Z\r");
  ASSERT_TRUE(door.WaitForText("Starting transfer of orrery.zip")) << door.Screen();
  EXPECT_EQ(door.RunOnTerminal({"rz"}, caller_), 0);
  EXPECT_EQ(door.WaitExit(15000), 0) << door.Screen();
  ExpectReceivedAndLogged("Z");
  EXPECT_EQ(ReadFile(door_ + "/talvo.usr"), AttemptRecord("Maria Lindqvist", 2));
}

TEST_F(DownloadCall, EveryProtocolKeyDeliversTheFormToItsReceiver) {
  const struct {
    const char* key;
    std::vector<std::string> receiver;
  } cases[] = {
      {"x", {"rx", "-c", "orrery.zip"}},
      {"Y", {"rb"}},
      {"C", {"rx", "-c", "orrery.zip"}},
      {"G", {"rb"}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(caller_ + "/orrery.zip");
    std::filesystem::remove(door_ + "/talvo.log");
    Download(c.key, c.receiver);
  }
}

}  // namespace
}  // namespace talvo::e2e
