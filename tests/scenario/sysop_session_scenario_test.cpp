#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/door_start.h"
#include "frame/dos_shell.h"
#include "frame/get_input.h"
#include "frame/press_enter.h"
#include "frame/sysop_keys.h"
#include "support/fakes.h"
#include "term/console_device.h"
#include "term/show_text.h"

namespace talvo::testing {
namespace {

constexpr int kScanF5 = 0x3F;
constexpr int kScanF10 = 0x44;

// A shell that keeps the sysop away for as long as the test says, noting how it found the
// sysop's terminal.
class ShellOs : public Os {
 public:
  // Holds references, so the clock and console must outlive the object; Session gets this by
  // declaring them before it.
  ShellOs(FakeClock& clock, FakeConsole& console) : clock_(clock), console_(console) {}
  OsVersion Version() override { return {7, 0}; }
  int Run(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    // True only while the console has been suspended exactly once more than it was resumed, which
    // means it was handed over when the shell began.
    terminalHandedOver = console_.suspends == console_.resumes + 1;
    bool blank = true;
    // Only the low byte of each cell is checked, so a blank shown in any colour still counts as
    // blank.
    for (uint16_t cell : console_.shown.cells) blank = blank && (cell & 0xFF) == ' ';
    screenBlankForShell = blank;
    // The clock counts milliseconds; widening to 64 bits before multiplying keeps large values
    // from overflowing int, and 6 minutes gives 360000.
    clock_.Advance(int64_t{minutesAway} * 60 * 1000);
    return 0;
  }

  int minutesAway = 0;
  std::vector<std::vector<std::string>> runs;
  bool terminalHandedOver = false;
  bool screenBlankForShell = false;

 private:
  FakeClock& clock_;
  FakeConsole& console_;
};

ClockTime OnDay(int day, int hour, int minute, int second = 0) {
  return ClockTime{2026, 6, day, hour, minute, second, 0};
}

// A remote call started at a given time, with the door waiting for an answer on row 5.
struct Session {
  // The door starts as a LOCAL call so no drop file is needed, and is then switched to remote at
  // 2400 so output also goes to the line. The prompt is drawn at row 5, column 1.
  explicit Session(const ClockTime& start)
      : clock(start), os(clock, console), call(line, console, clock, os) {
    line.clock = &clock;
    console.clock = &clock;
    clock.WakeFor(line, console);
    DoorStart(call, {"LOCAL"});
    call.caller.LocalMode = false;
    call.caller.BaudRate = "2400";
    ShowText(call.term, "Your pick: ", TextStyle(14).At(5, 1));
  }

  std::string LocalRow(int row) const {
    std::string text = call.term.screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Replays everything sent to the caller through a fresh console device to rebuild the caller's
  // screen, then trims trailing blanks.
  std::string CallerRow(int row) const {
    Screen screen;
    ConsoleDevice device;
    device.Write(screen, line.sent);
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Whether the caller was sent the text, leaving out the cursor and colour sequences that
  // come between echoed characters.
  bool CallerGot(const std::string& text) const {
    std::string plain;
    for (size_t i = 0; i < line.sent.size(); ++i) {
      if (line.sent[i] == '\x1b') {
        // Skips from an escape to the first of f, m, J or K, which ends that sequence, so
        // "\x1b[5;1fab" leaves "ab". An unterminated sequence ends the scan.
        i = line.sent.find_first_of("fmJK", i);
        if (i == std::string::npos)
          break;
        continue;
      }
      plain += line.sent[i];
    }
    return plain.find(text) != std::string::npos;
  }
  // Chat lines from the sysop every two minutes, so nobody is idle for too long.
  void SysopChatsBetween(const ClockTime& from, const ClockTime& to) {
    // Lines go at from+60 s and then every 120 s while before the end; 14:02 to 14:09 gives 14:03,
    // 14:05 and 14:07.
    for (ClockTime t = AddSeconds(from, 60); !NotBefore(t, to); t = AddSeconds(t, 120))
      console.TypeAt(t, "still here\r");
  }

  FakeLine line;
  FakeConsole console;
  InputClock clock;
  ShellOs os;
  Call call;
};

TEST(SysopChatScenario, ChatRunsBetweenFTenAndTheSysopsEscapeAndTheInputGoesOn) {
  Session s(OnDay(15, 14, 1, 30));
  s.console.TypeAt(OnDay(15, 14, 1, 40), "ab");
  s.console.ExtendedAt(OnDay(15, 14, 2), kScanF10);
  s.console.TypeAt(OnDay(15, 14, 3), "hello caller\r");
  s.console.ExtendedAt(OnDay(15, 14, 4), kScanF10);  // ignored: the chat is running
  s.line.TypeAt(OnDay(15, 14, 5), "hi sysop\r");
  s.line.TypeAt(OnDay(15, 14, 7), "\x1b");  // the caller cannot end the chat
  s.console.TypeAt(OnDay(15, 14, 8), "bye\r");
  s.console.TypeAt(OnDay(15, 14, 9), "\x1b");
  s.line.TypeAt(OnDay(15, 14, 9, 20), "\r");  // the pause after the chat
  s.console.TypeAt(OnDay(15, 14, 9, 30), "c\r");

  ReadAnswer(s.call);

  // "ab" typed before the chat and "c" after it join into a single answer.
  EXPECT_EQ(s.call.term.InputLine, "abc");
  EXPECT_FALSE(s.call.frame.ChatActive);
  // The chat from 14:02 to 14:09 gives the caller 7 minutes back, held as a negative adjustment.
  EXPECT_EQ(s.call.caller.TimeAdjust, -7);
  for (const char* text :
       {"Sysop CHAT active at 14:02", "hello caller", "hi sysop", "Sysop CHAT ended at 14:09"}) {
    EXPECT_TRUE(s.console.EverShowed(text)) << text;
    EXPECT_TRUE(s.CallerGot(text)) << text;
  }
  EXPECT_EQ(s.LocalRow(5), "Your pick: abc");
  EXPECT_EQ(s.CallerRow(5), "Your pick: abc");
  // Every row but the prompt's is blank again, so the screen saved before the chat was restored.
  for (int row = 1; row <= 23; ++row) {
    if (row != 5) {
      EXPECT_EQ(s.LocalRow(row), "") << row;
    }
  }
}

TEST(SysopChatScenario, AChatFromAPausePromptEndsEveryLineAndThePauseWaitsOn) {
  Session s(OnDay(15, 9, 0));
  s.console.ExtendedAt(OnDay(15, 9, 0, 5), kScanF10);
  s.console.TypeAt(OnDay(15, 9, 0, 10), "hello\r");
  s.line.TypeAt(OnDay(15, 9, 0, 15), "second\r");
  s.console.TypeAt(OnDay(15, 9, 0, 20), "\x1b");
  s.line.TypeAt(OnDay(15, 9, 0, 25), "\r");  // the chat's own pause
  // The interrupted prompt has to wait for this second Enter. The checks below show that the clock
  // reached it and that no input is left over.
  s.line.TypeAt(OnDay(15, 9, 0, 40), "\r");  // the interrupted one

  PressEnter(s.call);

  EXPECT_TRUE(NotBefore(s.clock.Now(), OnDay(15, 9, 0, 40)));
  EXPECT_TRUE(s.line.incoming.empty());
  bool linesApart = false;
  for (const ScreenImage& image : s.console.history) {
    Screen screen;
    screen.Restore(image);
    // Some shown image has the sysop's line on row 3 and the caller's on row 4, so each chat line
    // was ended before the next began.
    linesApart = linesApart || (screen.RowText(3).rfind("hello ", 0) == 0 &&
                                screen.RowText(4).rfind("second ", 0) == 0);
  }
  EXPECT_TRUE(linesApart);
  EXPECT_FALSE(s.call.frame.NoLineEnd);
}

TEST(SysopChatScenario, TheChatsMinutesAreGivenBackAcrossMidnightToo) {
  struct Case {
    ClockTime start;
    ClockTime end;
    int minutes;
  };
  const std::vector<Case> cases = {{OnDay(15, 14, 2), OnDay(15, 14, 9), 7},
                                   {OnDay(15, 23, 58), OnDay(16, 0, 3), 5}};
  for (const Case& c : cases) {
    // The call starts 10 seconds before F10 so the key arrives while the answer is being read.
    Session s(AddSeconds(c.start, -10));
    s.console.ExtendedAt(c.start, kScanF10);
    s.SysopChatsBetween(c.start, c.end);
    s.console.TypeAt(c.end, "\x1b");
    s.console.TypeAt(AddSeconds(c.end, 5), "\r\r");
    ReadAnswer(s.call);
    EXPECT_EQ(s.call.caller.TimeAdjust, -c.minutes) << c.minutes;
  }
}

TEST(SysopChatScenario, AChatWithTheDisplayOffIsShownAndLeavesTheDisplayOffAndClear) {
  Session s(OnDay(15, 10, 0));
  s.call.caller.ScreenOn = false;
  s.console.ExtendedAt(OnDay(15, 10, 0, 5), kScanF10);
  s.console.TypeAt(OnDay(15, 10, 0, 10), "hello\r\x1b\r\r");
  ReadAnswer(s.call);

  EXPECT_TRUE(s.console.EverShowed("Sysop CHAT active at 10:00"));
  EXPECT_FALSE(s.call.caller.ScreenOn);
  // With the display off, no trace of the chat is left on any local row afterwards.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.LocalRow(row), "") << row;
  EXPECT_EQ(s.CallerRow(5), "Your pick:");
}

TEST(DosShellScenario, ShellThenEnterFromTheCallerRestoresBothScreensAndTheInput) {
  Session s(OnDay(15, 14, 0));
  // The terminal of a LOCAL call is the sysop's.
  s.call.frame.LocalCommandLine = true;
  // The shell takes 6 minutes, so the clock is at 14:06:10 when the caller's Enter at 14:06:15
  // arrives.
  s.os.minutesAway = 6;
  s.console.TypeAt(OnDay(15, 14, 0, 5), "ab");
  s.console.ExtendedAt(OnDay(15, 14, 0, 10), kScanF5);
  s.line.TypeAt(OnDay(15, 14, 6, 15), "\r");
  s.line.TypeAt(OnDay(15, 14, 6, 20), "c\r");

  ReadAnswer(s.call);

  ASSERT_EQ(s.os.runs.size(), 1u);
  // The command comes from the SHELL environment variable, as ShellCommand resolves it.
  EXPECT_EQ(s.os.runs[0], ShellCommand(std::getenv("SHELL")));
  EXPECT_TRUE(s.os.terminalHandedOver);
  EXPECT_TRUE(s.os.screenBlankForShell);
  EXPECT_EQ(s.console.resumes, 1);
  EXPECT_TRUE(s.CallerGot("Sysop has exited to DOS ..."));
  EXPECT_TRUE(s.CallerGot("I'm back. Thanks for waiting!"));
  EXPECT_TRUE(s.console.EverShowed("I'm back. Thanks for waiting!"));
  EXPECT_EQ(s.call.term.InputLine, "abc");
  EXPECT_EQ(s.LocalRow(5), "Your pick: abc");
  EXPECT_EQ(s.CallerRow(5), "Your pick: abc");
  EXPECT_EQ(s.LocalRow(7), "");
  // The status row is redrawn after the shell with the clock's new time.
  EXPECT_NE(s.LocalRow(25).find("14:06"), std::string::npos) << s.LocalRow(25);
}

TEST(DosShellScenario, AStdioDoorNeverHandsTheCallersConnectionToAShell) {
  Session s(OnDay(15, 14, 0));
  s.call.frame.FossilMode = true;
  // Clearing what was sent so far makes the caller check below cover only what F5 produced.
  s.line.sent.clear();
  s.console.ExtendedAt(OnDay(15, 14, 0, 5), kScanF5);
  s.console.TypeAt(OnDay(15, 14, 0, 10), "\r");
  ReadAnswer(s.call);
  EXPECT_TRUE(s.os.runs.empty());
  EXPECT_EQ(s.console.suspends, 0);
  EXPECT_FALSE(s.CallerGot("Sysop has exited to DOS"));
}

TEST(DosShellScenario, TheShellIsTheSysopsOwnOrTheSystemOne) {
  // A null or empty SHELL falls back to /bin/sh.
  EXPECT_EQ(ShellCommand(nullptr), std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(ShellCommand(""), std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(ShellCommand("/usr/bin/zsh"), std::vector<std::string>{"/usr/bin/zsh"});
}

}  // namespace
}  // namespace talvo::testing
