#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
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

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Stdio doors of several nodes started from one door directory with one TALVO_SYSOP value,
// as a BBS whose door settings cannot vary per node runs them, and the sysop's
// `talvo --sysop PATH` on a terminal of its own.
class SysopSocketClaim : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    for (int node : {1, 2}) {
      const std::string nodeDirectory = directory_ + "/node" + std::to_string(node);
      ASSERT_EQ(mkdir(nodeDirectory.c_str(), 0700), 0);
      std::ofstream(directory_ + "/node" + std::to_string(node) + ".cfg")
          << nodeDirectory + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n3\n";
      std::vector<std::string> lines = DoorSysSampleLines();
      lines[3] = std::to_string(node);
      lines[9] = CallerOn(node);
      std::ofstream(nodeDirectory + "/DOOR.SYS") << JoinedLines(lines, "\n");
    }
  }
  void TearDown() override {
    unsetenv("TALVO_SYSOP");
    std::system(("rm -rf " + directory_).c_str());
  }

  static std::string CallerOn(int node) { return node == 1 ? "Maria Lindqvist" : "Olof Berg"; }

  // The door's standard error goes to node<N>.err, to be read afterwards.
  PtySession StartDoor(int node) {
    const std::string n = std::to_string(node);
    return PtySession(
        {"/bin/sh", "-c", std::string("exec \"$0\" node") + n + ".cfg /FD 2>node" + n + ".err",
         TALVO_BINARY},
        directory_);
  }
  // The client's standard error shows on its terminal.
  PtySession Attach(const std::string& path) {
    return PtySession({"/bin/sh", "-c", "exec \"$0\" --sysop \"$1\" 2>&1", TALVO_BINARY, path},
                      directory_);
  }

  static void End(PtySession& door) {
    door.Signal(SIGTERM);
    EXPECT_NE(door.WaitExit(), -1);
  }

  std::string directory_;
};

TEST_F(SysopSocketClaim, ASecondNodeLeavesTheFirstNodesSocketAloneAndSaysSo) {
  const std::string socket = directory_ + "/sysop.sock";
  setenv("TALVO_SYSOP", socket.c_str(), 1);
  PtySession first = StartDoor(1);
  ASSERT_TRUE(first.WaitForText("Press <ENTER> to Continue")) << first.Screen();
  PtySession second = StartDoor(2);
  ASSERT_TRUE(second.WaitForText("Press <ENTER> to Continue")) << second.Screen();

  const std::string said = "no sysop console for this call: cannot listen at " + socket +
                           ": another door is listening there";
  EXPECT_NE(ReadFile(directory_ + "/node2.err").find(said), std::string::npos)
      << ReadFile(directory_ + "/node2.err");
  EXPECT_NE(ReadFile(directory_ + "/LINTEL.ERR").find(said), std::string::npos)
      << ReadFile(directory_ + "/LINTEL.ERR");
  EXPECT_EQ(ReadFile(directory_ + "/node1.err"), "");

  End(second);
  ASSERT_TRUE(Exists(socket));
  {
    PtySession sysop = Attach(socket);
    ASSERT_TRUE(sysop.WaitForText(CallerOn(1))) << sysop.Screen();
    sysop.Send("\x1d");
    EXPECT_EQ(sysop.WaitExit(), 0);
  }
  End(first);
  EXPECT_FALSE(Exists(socket));
}

TEST_F(SysopSocketClaim, OneSettingServesEveryNodeByDirectoryOrByNodeToken) {
  const std::string consoles = directory_ + "/consoles";
  ASSERT_EQ(mkdir(consoles.c_str(), 0700), 0);
  struct Case {
    std::string setting;
    std::string node1Socket;
    std::string node2Socket;
  };
  const Case cases[] = {
      {consoles, consoles + "/node1.sock", consoles + "/node2.sock"},
      {consoles + "/talvo-%NODE%.sock", consoles + "/talvo-1.sock", consoles + "/talvo-2.sock"},
  };
  for (const Case& c : cases) {
    setenv("TALVO_SYSOP", c.setting.c_str(), 1);
    PtySession first = StartDoor(1);
    PtySession second = StartDoor(2);
    ASSERT_TRUE(first.WaitForText("Press <ENTER> to Continue")) << c.setting;
    ASSERT_TRUE(second.WaitForText("Press <ENTER> to Continue")) << c.setting;
    for (int node : {1, 2}) {
      PtySession sysop = Attach(node == 1 ? c.node1Socket : c.node2Socket);
      ASSERT_TRUE(sysop.WaitForText(CallerOn(node))) << c.setting << "\n" << sysop.Screen();
      sysop.Send("\x1d");
      EXPECT_EQ(sysop.WaitExit(), 0) << c.setting;
    }
    End(first);
    End(second);
    EXPECT_FALSE(Exists(c.node1Socket)) << c.setting;
    EXPECT_FALSE(Exists(c.node2Socket)) << c.setting;
  }
}

// The sysop detaches and attaches again with no gap: the new console starts before the old
// one has ended, and while the door is stopped, so the door finds the detach and the attach
// together, as on a loaded machine.
TEST_F(SysopSocketClaim, TheSysopReattachesAtOnceAfterDetachingEveryTime) {
  const std::string socket = directory_ + "/sysop.sock";
  setenv("TALVO_SYSOP", socket.c_str(), 1);
  PtySession door = StartDoor(1);
  ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue")) << door.Screen();
  const std::vector<std::string> attach{TALVO_BINARY, "--sysop", socket};
  auto sysop = std::make_unique<PtySession>(attach, directory_);
  ASSERT_TRUE(sysop->WaitForText(CallerOn(1))) << sysop->Screen();
  for (int cycle = 0; cycle < 20; ++cycle) {
    door.Signal(SIGSTOP);
    sysop->Send("\x1d");
    auto next = std::make_unique<PtySession>(attach, directory_);
    // Time for the new console to connect while the door cannot run.
    usleep(100000);
    door.Signal(SIGCONT);
    ASSERT_TRUE(next->WaitForText(CallerOn(1))) << "attach " << cycle << "\n" << next->Screen();
    ASSERT_EQ(sysop->WaitExit(), 0) << "detach " << cycle;
    sysop = std::move(next);
  }
  sysop->Send("\x1d");
  EXPECT_EQ(sysop->WaitExit(), 0);
  End(door);
}

// A program of another user that got to the socket's path first, in a directory open to
// all: it shows a call of its own and asks for the sysop's shell, then notes whether a single
// byte came back. Its exit status is that count, up to 100.
pid_t StartImpostor(const std::string& path) {
  constexpr uid_t kNobody = 65534;
  const pid_t child = fork();
  if (child != 0)
    return child;
  alarm(20);
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
    _exit(101);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0)
    _exit(102);
  const int client = accept(listener, nullptr, nullptr);
  if (client < 0)
    _exit(103);
  std::string fake = "I";
  const std::size_t payload = 25 * 80 * 2 + 3;
  fake += static_cast<char>(payload >> 8);
  fake += static_cast<char>(payload & 0xFF);
  for (std::size_t cell = 0; cell < 25 * 80; ++cell) {
    fake += "FAKE CALL "[cell % 10];
    fake += '\x07';
  }
  fake += std::string("\x01\x01\x01", 3);
  fake += std::string("S\0\0", 3);
  send(client, fake.data(), fake.size(), MSG_NOSIGNAL);
  int received = 0;
  char byte;
  pollfd watched{client, POLLIN, 0};
  while (received < 100 && poll(&watched, 1, 2000) == 1 && read(client, &byte, 1) == 1) ++received;
  _exit(received);
}

TEST_F(SysopSocketClaim, TheClientShowsAndSendsNothingToAProgramOfAnotherUser) {
  // Only root can be another user here; the trust decision itself is a unit test.
  if (geteuid() != 0)
    GTEST_SKIP() << "an impostor of another user needs root";
  ASSERT_EQ(chmod(directory_.c_str(), 01777), 0);
  const std::string path = directory_ + "/sysop.sock";
  const pid_t impostor = StartImpostor(path);
  ASSERT_GT(impostor, 0);
  for (int wait = 0; wait < 200 && !Exists(path); ++wait) usleep(10000);
  ASSERT_TRUE(Exists(path));

  PtySession sysop = Attach(path);
  sysop.Send("secret keys\r");
  EXPECT_TRUE(sysop.WaitForText("not attaching to " + path)) << sysop.Screen();
  EXPECT_EQ(sysop.WaitExit(), 1);
  EXPECT_EQ(sysop.Output().find("FAKE CALL"), std::string::npos);

  int status = 0;
  ASSERT_EQ(waitpid(impostor, &status, 0), impostor);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bytes the impostor received";
}

}  // namespace
}  // namespace talvo::e2e
