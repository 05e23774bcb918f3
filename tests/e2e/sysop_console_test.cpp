#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "support/door_sys_sample.h"

namespace talvo::e2e {
namespace {

using talvo::testing::DoorSysSampleLines;
using talvo::testing::JoinedLines;

// A stdio door ("talvo door.cfg /FD", the caller on its standard input and output) with
// TALVO_SYSOP set, and the sysop on another terminal running "talvo --sysop PATH".
class SysopConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    socket_ = directory_ + "/sysop.sock";
    std::ofstream(directory_ + "/door.cfg")
        << directory_ + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n3\n";
    std::ofstream(directory_ + "/DOOR.SYS") << JoinedLines(DoorSysSampleLines(), "\n");
    // Inherited by the door; the sysop's client has no use for it.
    setenv("TALVO_SYSOP", socket_.c_str(), 1);
    const char* shell = std::getenv("SHELL");
    savedShell_ = shell != nullptr ? shell : "";
    setenv("SHELL", "/bin/sh", 1);
    setenv("PS1", "sysop-shell$ ", 1);
  }
  void TearDown() override {
    unsetenv("TALVO_SYSOP");
    unsetenv("PS1");
    setenv("SHELL", savedShell_.c_str(), 1);
    std::system(("rm -rf " + directory_).c_str());
  }

  PtySession StartDoor() {
    return PtySession({TALVO_BINARY, directory_ + "/door.cfg", "/FD"}, directory_);
  }

  PtySession Attach() { return PtySession({TALVO_BINARY, "--sysop", socket_}, directory_); }

  std::string directory_;
  std::string socket_;
  std::string savedShell_;
};

TEST_F(SysopConsole, TheSysopSeesTheCallDetachesWithoutEndingItAndF8SendsTheCallerBack) {
  PtySession door = StartDoor();
  ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue")) << door.Screen();
  ASSERT_EQ(access(socket_.c_str(), F_OK), 0);

  {
    PtySession sysop = Attach();
    ASSERT_TRUE(sysop.WaitForText("Press <ENTER> to Continue")) << sysop.Screen();
    // The screen may arrive in several reads; the status rows are the last to come.
    ASSERT_TRUE(sysop.WaitForText("HOME=Help")) << sysop.Screen();
    EXPECT_NE(sysop.Row(24).find("Maria Lindqvist"), std::string::npos) << sysop.Row(24);
    EXPECT_NE(sysop.Row(25).find("HOME=Help"), std::string::npos) << sysop.Row(25);
    // Ctrl-] leaves the console; the call goes on.
    sysop.Send("\x1d");
    EXPECT_EQ(sysop.WaitExit(), 0);
  }
  door.Send("\r");
  ASSERT_TRUE(door.WaitForText("pick a TWO DIGIT number and see if")) << door.Screen();

  PtySession sysop = Attach();
  ASSERT_TRUE(sysop.WaitForText("pick a TWO DIGIT number and see if")) << sysop.Screen();
  sysop.Send("\x1b[19~");  // F8
  ASSERT_TRUE(door.WaitForText("Thank you for using")) << door.Screen();
  EXPECT_TRUE(door.WaitForText("reloads")) << door.Screen();
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(sysop.WaitExit(), 0);
  EXPECT_NE(access(socket_.c_str(), F_OK), 0);
}

TEST_F(SysopConsole, F5RunsTheShellOnTheSysopsTerminalWhileTheCallerWaits) {
  PtySession door = StartDoor();
  ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue")) << door.Screen();
  PtySession sysop = Attach();
  ASSERT_TRUE(sysop.WaitForText("Press <ENTER> to Continue")) << sysop.Screen();

  sysop.Send("\x1b[15~");  // F5
  ASSERT_TRUE(door.WaitForText("Sysop has exited to DOS")) << door.Screen();
  // Keys typed before the shell is up would still go to the door.
  ASSERT_TRUE(sysop.WaitForText("sysop-shell$")) << sysop.Screen();
  sysop.Send("echo shell-$((6*7))\r");
  ASSERT_TRUE(sysop.WaitForText("shell-42")) << sysop.Screen();
  EXPECT_EQ(door.Output().find("shell-42"), std::string::npos);
  sysop.Send("exit\r");
  ASSERT_TRUE(door.WaitForText("I'm back. Thanks for waiting!")) << door.Screen();
  EXPECT_TRUE(sysop.WaitForText("I'm back. Thanks for waiting!")) << sysop.Screen();

  sysop.Send("\x1b[19~");  // F8
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(sysop.WaitExit(), 0);
}

}  // namespace
}  // namespace talvo::e2e
