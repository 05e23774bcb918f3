/*
 * Checks how the door's answer reader treats a remote caller's Backspace and terminal key
 * sequences. Each test puts bytes on the fixture's line, some stamped with later clock times, then
 * calls ReadAnswer and compares the input line it leaves. The line's sent buffer holds the echo,
 * which is checked for stray sequence bytes, and LocalRow shows the local screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/get_input.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

// A remote caller typing answers whose terminal sends DEL for Backspace and escape sequences
// for its cursor, editing and function keys.
class CallerKeysScenario : public ::testing::Test, public CallFixture {
 protected:
  // Begins as a local call, then marks the caller as remote at 2400 baud.
  CallerKeysScenario() {
    StartLocalCall();
    call.caller.LocalMode = false;
    call.caller.BaudRate = "2400";
    // Plain text to the caller, so any "[" in what the door sends is an echoed key.
    call.caller.AnsiOn = false;
  }

  std::string Read() {
    ReadAnswer(call);
    return call.term.InputLine;
  }

  // Whole seconds go through AddSeconds and the rest sets the millisecond field: 1500 gives kStart
  // plus 1 second, millisecond 500.
  static ClockTime AfterMs(int milliseconds) {
    ClockTime time = AddSeconds(kStart, milliseconds / 1000);
    time.millisecond = milliseconds % 1000;
    return time;
  }
};

TEST_F(CallerKeysScenario, DelErasesAndKeySequencesAreDroppedWholeFromAnswerAndEcho) {
  struct Case {
    const char* what;
    std::string typed;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"DEL erases the last character", "Shelby\x7fville\r", "Shelbville"},
      {"DEL on an empty line", "\x7f\x7fok\r", "ok"},
      {"CSI cursor keys", "ab\x1b[D\x1b[C\x1b[A\x1b[Bc\r", "abc"},
      {"SS3 cursor keys", "ab\x1bOD\x1bOHc\r", "abc"},
      {"editing keys", "ab\x1b[3~\x1b[2~\x1b[1~\x1b[4~\x1b[5~c\r", "abc"},
      {"function keys", "ab\x1bOP\x1b[15~\x1b[24~\x1b[[Ac\r", "abc"},
      {"keys held with Ctrl or Shift", "ab\x1b[1;5D\x1b[3;2~\x1bO5Ac\r", "abc"},
      {"rxvt's shifted keys", "ab\x1b[2$\x1b[7^c\r", "abc"},
      {"a late cursor report", "\x1b[12;40Rok\r", "ok"},
      {"bracketed paste marks", "\x1b[200~pasted\x1b[201~\r", "pasted"},
      {"an ESC alone means nothing", "\x1bhi\x1b\x1bthere\r", "hithere"},
      {"Enter ends a broken sequence and the line", "ab\x1b[1;\r", "ab"},
      {"Backspace ends a broken sequence and erases", "ab\x1b[\x7f\r", "a"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the echo checks see only that case's bytes.
    line.sent.clear();
    line.Type(c.typed);
    EXPECT_EQ(Read(), c.answer) << c.what;
    // Neither '[' nor DEL may be echoed back.
    EXPECT_EQ(line.sent.find('['), std::string::npos) << c.what << ": echoed " << line.sent;
    EXPECT_EQ(line.sent.find('\x7f'), std::string::npos) << c.what;
  }
}

TEST_F(CallerKeysScenario, DelErasesOnTheCallersScreenAsBackspaceDoes) {
  line.Type("xy\x7f\r");
  EXPECT_EQ(Read(), "x");
  EXPECT_NE(line.sent.find("\b \b"), std::string::npos) << line.sent;
  EXPECT_EQ(LocalRow(1), "x");
}

TEST_F(CallerKeysScenario, ASequenceSplitAcrossReadsIsStillDroppedWhole) {
  line.Type("ab\x1b");
  // Each part of ESC [ 1 ; 5 D arrives 150 ms after the last, and the sequence must still be
  // dropped as one.
  line.TypeAt(AfterMs(150), "[");
  line.TypeAt(AfterMs(300), "1;5");
  line.TypeAt(AfterMs(450), "Dc\r");
  EXPECT_EQ(Read(), "abc");
}

TEST_F(CallerKeysScenario, TypingAfterALoneEscIsNotTakenForASequence) {
  line.Type("\x1b");
  // A lone ESC with nothing after it for 1.5 s is dropped. In the second answer, "[y" arrives 4 s
  // after its ESC and is kept as text, giving "x[y".
  line.TypeAt(AfterMs(1500), "O'Brien\r");
  EXPECT_EQ(Read(), "O'Brien");
  line.Type("x\x1b");
  line.TypeAt(AfterMs(4000), "[y\r");
  EXPECT_EQ(Read(), "x[y");
}

// 500 parameter pairs. Some of them must come through as text, and the next answer must read
// normally.
TEST_F(CallerKeysScenario, AFloodOfParametersIsCutOffAndTheCallerIsHeardAgain) {
  std::string flood = "\x1b[";
  for (int i = 0; i < 500; ++i) flood += "0;";
  line.Type(flood + "\r");
  const std::string answer = Read();
  EXPECT_FALSE(answer.empty()) << "the whole flood was dropped";
  EXPECT_EQ(answer.find_first_not_of("0;"), std::string::npos) << answer;
  line.Type("ok\r");
  EXPECT_EQ(Read(), "ok");
}

TEST_F(CallerKeysScenario, ASequenceBrokenOffAtTheEndOfOneAnswerDoesNotEatTheNext) {
  // The "\x1b[" left after the CR must not swallow "12" typed 3 s later.
  line.Type("ab\r\x1b[");
  EXPECT_EQ(Read(), "ab");
  line.TypeAt(AfterMs(3000), "12\r");
  EXPECT_EQ(Read(), "12");
}

}  // namespace
}  // namespace talvo::testing
