#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/door_sys_sample.h"

namespace talvo::e2e {
namespace {

using talvo::testing::DoorSysSampleLines;
using talvo::testing::JoinedLines;

constexpr char kF5[] = "\x1b[15~";

struct ShellKeyCase {
  const char* name;
  // A drop-file call started without /FD (the terminal is only taken to be the sysop's),
  // or the LOCAL command line.
  bool dropFileCall;
  const char* shellSwitch;  // TALVO_SHELL, or nullptr for unset
  bool shellRuns;
};

void PrintTo(const ShellKeyCase& c, std::ostream* out) {
  *out << c.name;
}

// The door on the terminal of its standard input and output, with no /FD: as a LOCAL call,
// or as a BBS that forgot /FD runs it for a caller, whose keys then arrive on that terminal.
class ShellKey : public ::testing::TestWithParam<ShellKeyCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    std::ofstream(directory_ + "/door.cfg")
        << directory_ + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n3\n";
    // COM0: opens no serial device; the caller is the one at this terminal.
    std::vector<std::string> lines = DoorSysSampleLines();
    lines[0] = "COM0:";
    std::ofstream(directory_ + "/DOOR.SYS") << JoinedLines(lines, "\n");
    const char* shell = std::getenv("SHELL");
    savedShell_ = shell != nullptr ? shell : "";
    setenv("SHELL", "/bin/sh", 1);
    setenv("PS1", "door-user-shell$ ", 1);
    if (GetParam().shellSwitch != nullptr)
      setenv("TALVO_SHELL", GetParam().shellSwitch, 1);
  }
  void TearDown() override {
    unsetenv("TALVO_SHELL");
    unsetenv("PS1");
    setenv("SHELL", savedShell_.c_str(), 1);
    std::system(("rm -rf " + directory_).c_str());
  }

  std::string directory_;
  std::string savedShell_;
};

TEST_P(ShellKey, F5RunsAShellOnlyWhereTheTerminalIsKnownOrSwitchedOnAsTheSysops) {
  const ShellKeyCase& c = GetParam();
  PtySession door = c.dropFileCall
                        ? PtySession({TALVO_BINARY, directory_ + "/door.cfg"}, directory_)
                        : PtySession({TALVO_BINARY, "LOCAL"}, directory_);
  // No port, so the ANSI probe of a drop-file call waits out both of its tries first.
  ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue", 15000)) << door.Screen();

  door.Send(kF5);
  if (c.shellRuns) {
    ASSERT_TRUE(door.WaitForText("door-user-shell$")) << door.Screen();
    door.Send("echo shell-$((6*7))\r");
    ASSERT_TRUE(door.WaitForText("shell-42")) << door.Screen();
    door.Send("exit\r");
    ASSERT_TRUE(door.WaitForText("I'm back. Thanks for waiting!")) << door.Screen();
    door.Send("\r");
  }
  // The next key goes to the door's own prompt.
  door.Send("\r");
  ASSERT_TRUE(door.WaitForText("pick a TWO DIGIT number and see if")) << door.Screen();
  if (!c.shellRuns) {
    EXPECT_EQ(door.Output().find("Sysop has exited to DOS"), std::string::npos);
    EXPECT_EQ(door.Output().find("door-user-shell$"), std::string::npos);
  }
  door.Signal(SIGTERM);
  EXPECT_NE(door.WaitExit(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ShellKey,
    ::testing::Values(ShellKeyCase{"LocalCall", false, nullptr, true},
                      ShellKeyCase{"DropFileCallWithoutFd", true, nullptr, false},
                      ShellKeyCase{"DropFileCallSwitchedOff", true, "0", false},
                      ShellKeyCase{"DropFileCallSwitchedOn", true, "1", true}),
    [](const ::testing::TestParamInfo<ShellKeyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace talvo::e2e
