#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"
#include "support/door_sys_sample.h"

namespace talvo::e2e {
namespace {

using talvo::testing::DoorSysSampleLines;
using talvo::testing::JoinedLines;

// What a shell command prints; empty when it fails.
std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe)
    return {};
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  return text;
}

// The keys a person presses on today's terminals, sent as those terminals send them.
class TypedKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + directory_).c_str()); }

  std::string directory_;
};

// A local call in a terminal whose TERM is plain xterm (as under tmux or screen set up that
// way): the keys come in VT220, rxvt and Linux console forms that its terminfo entry lacks.
TEST_F(TypedKeys, TheSysopsKeysActInEveryUsualFormAndOtherSequencesAreNeverTyped) {
  PtySession door({"/usr/bin/env", "TERM=xterm", TALVO_BINARY, "local"}, directory_);
  Answer(door, "Press <ENTER> to Continue", "\r");
  Answer(door, "pick a TWO DIGIT number and see if", "\r");
  ASSERT_TRUE(door.WaitForText("Please pick a TWO DIGIT number from 00 to 99:")) << door.Screen();
  ASSERT_TRUE(door.WaitForText("HOME=Help")) << door.Screen();

  struct Step {
    const char* what;
    std::string keys;
    std::string shown;  // on the screen once the key has acted
  };
  const std::vector<Step> steps = {
      {"Home as VT220 and tmux send it", "\x1b[1~", "F10=Chat"},
      {"Home as rxvt sends it", "\x1b[7~", "HOME=Help"},
      {"Home in CSI form", "\x1b[H", "F10=Chat"},
      {"F3 as rxvt sends it", "\x1b[13~", "Print[Y]"},
      {"F3 as the Linux console sends it", "\x1b[[C", "Print[N]"},
      {"Home in SS3 form", "\x1bOH", "HOME=Help"},
  };
  // Keys without a sysop action, and sequences no key sends here.
  const std::string nothingToType =
      "\x1b[4~\x1b[1;5H\x1b[200~\x1b[2$\x1b[?1;2c\x1b[3;5~\x1bOq\x1b[25~";
  for (const Step& step : steps) {
    door.Send(nothingToType + step.keys);
    EXPECT_TRUE(door.WaitForText(step.shown)) << step.what << "\n" << door.Screen();
  }
  door.Send("99");
  ASSERT_TRUE(door.WaitForText("to 99: 99")) << door.Screen();
  std::string promptRow;
  for (int row = 1; row <= 23; ++row) {
    if (door.Row(row).find("Please pick") != std::string::npos)
      promptRow = door.Row(row);
  }
  EXPECT_EQ(promptRow.substr(promptRow.find("99:")), "99: 99") << door.Screen();
  door.Send("\r");
  Answer(door, "Please make your selection?", "q\r");
  EXPECT_EQ(door.WaitExit(), 0);
}

// A tmux server of its own, taken down with the test however the test ends.
class TmuxServer {
 public:
  TmuxServer()
      : command_("env -u TMUX tmux -L talvo-keys-" + std::to_string(getpid()) + " -f /dev/null ") {}
  ~TmuxServer() { Run("kill-server 2>/dev/null"); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  std::string Run(const std::string& arguments) const {
    return CommandOutput(command_ + arguments);
  }
  std::string Pane() const { return Run("capture-pane -p"); }
  bool WaitFor(const std::string& text) const {
    for (int tries = 0; tries < 100; ++tries) {
      if (Pane().find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string command_;
};

// The same call in a real tmux whose pane says TERM=xterm, its keys sent by tmux itself.
TEST_F(TypedKeys, HomeOpensTheKeyHelpInTmuxWithTermXterm) {
  const TmuxServer tmux;
  const std::string started =
      tmux.Run("new-session -d -c " + directory_ + " -x 80 -y 25 'env TERM=xterm LANG=C.UTF-8 " +
               TALVO_BINARY + " local; sleep 30' && echo started");
  ASSERT_EQ(started, "started\n");

  ASSERT_TRUE(tmux.WaitFor("Press <ENTER> to Continue")) << tmux.Pane();
  tmux.Run("send-keys Enter");
  ASSERT_TRUE(tmux.WaitFor("pick a TWO DIGIT number and see if")) << tmux.Pane();
  tmux.Run("send-keys Enter");
  ASSERT_TRUE(tmux.WaitFor("Please pick a TWO DIGIT number from 00 to 99:")) << tmux.Pane();
  ASSERT_TRUE(tmux.WaitFor("HOME=Help")) << tmux.Pane();
  tmux.Run("send-keys Home");
  EXPECT_TRUE(tmux.WaitFor("F10=Chat")) << tmux.Pane();
  tmux.Run("send-keys End Home 9 9");
  EXPECT_TRUE(tmux.WaitFor("HOME=Help")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("to 99: 99")) << tmux.Pane();
  EXPECT_EQ(tmux.Pane().find('~'), std::string::npos) << tmux.Pane();
  tmux.Run("send-keys Enter");
  EXPECT_TRUE(tmux.WaitFor("Please make your selection?")) << tmux.Pane();
  tmux.Run("send-keys q Enter");
  EXPECT_TRUE(tmux.WaitFor("Returning you to DOS")) << tmux.Pane();
}

// An attached sysop console reads its terminal's keys the same way: tmux's Home, F9 in rxvt
// form and the Linux console's F3 reach the door as the PC keys.
TEST_F(TypedKeys, AnAttachedSysopConsoleUnderTermXtermSendsTheKeysOfEveryUsualForm) {
  const std::string socket = directory_ + "/sysop.sock";
  std::ofstream(directory_ + "/door.cfg")
      << directory_ + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n3\n";
  std::ofstream(directory_ + "/DOOR.SYS") << JoinedLines(DoorSysSampleLines(), "\n");
  setenv("TALVO_SYSOP", socket.c_str(), 1);
  PtySession door({TALVO_BINARY, directory_ + "/door.cfg", "/FD"}, directory_);
  unsetenv("TALVO_SYSOP");
  ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue")) << door.Screen();

  PtySession sysop({"/usr/bin/env", "TERM=xterm", TALVO_BINARY, "--sysop", socket}, directory_);
  ASSERT_TRUE(sysop.WaitForText("HOME=Help")) << sysop.Screen();
  sysop.Send("\x1b[1~");
  EXPECT_TRUE(sysop.WaitForText("F10=Chat")) << sysop.Screen();
  sysop.Send("\x1b[2$\x1b[[C");
  EXPECT_TRUE(sysop.WaitForText("Print[Y]")) << sysop.Screen();
  sysop.Send("\x1b[1;5A\x1bOw");
  EXPECT_TRUE(sysop.WaitForText("HOME=Help")) << sysop.Screen();
  sysop.Send("\x1d");
  EXPECT_EQ(sysop.WaitExit(), 0);

  door.Send("\r");
  Answer(door, "pick a TWO DIGIT number and see if", "\r");
  Answer(door, "Please pick a TWO DIGIT number from 00 to 99:", "99\r");
  Answer(door, "Please make your selection?", "q\r");
  EXPECT_EQ(door.WaitExit(), 0);
}

// A caller on a stdio line whose terminal sends DEL for Backspace and sequences for the
// cursor and editing keys, some of them split across reads.
TEST_F(TypedKeys, TheCallersDelErasesAndTheCallersKeySequencesNeverReachOrderDat) {
  std::ofstream(directory_ + "/door.cfg")
      << directory_ + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n3\n";
  std::ofstream(directory_ + "/DOOR.SYS") << JoinedLines(DoorSysSampleLines(), "\n");
  PtySession door({TALVO_BINARY, directory_ + "/door.cfg", "/FD"}, directory_);

  Answer(door, "Press <ENTER> to Continue", "\r");
  Answer(door, "pick a TWO DIGIT number and see if", "\r");
  Answer(door, "Please pick a TWO DIGIT number from 00 to 99:", "99\r");
  Answer(door, "Please make your selection?", "1\r");
  Answer(door, "Your Name Please?", "John\x1b[D\x1b[C Smith\r");
  Answer(door, "Your Street Address?", "12 Main\x1bOD Street\x1b[3~\r");
  ASSERT_TRUE(door.WaitForText("Your City/Town/Village?")) << door.Screen();
  // One key's sequence arriving in two reads.
  door.Send("Shelby\x7fville\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  door.Send("[D\r");
  Answer(door, "Your State/Province?", "IL\x1b[1;5D\x1b[200~\r");
  Answer(door, "Your Zip/Postal Code?", "62704\r");
  Answer(door, "Your Country?", "USA\r");
  AnswerVisaCardQuestions(door);
  Answer(door, "Thank you for your order!", "");
  EXPECT_EQ(door.Screen().find("[D"), std::string::npos) << door.Screen();
  Answer(door, "Press <ENTER> to Continue", "\r");
  EXPECT_EQ(door.WaitExit(), 0);

  EXPECT_EQ(ReadFile(directory_ + "/ORDER.DAT"),
            VisaOrderRecord("JOHN SMITH", "12 MAIN STREET", "SHELBVILLE", "IL", "62704", "USA"));
}

}  // namespace
}  // namespace talvo::e2e
