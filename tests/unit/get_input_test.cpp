/*
 * Drives GetInput and ReadAnswer through the fixture's scripted sysop keyboard (console) and
 * remote line. The checks cover what ends up in term.InputLine, what is echoed or belled to the
 * caller in line.sent, and how the local screen wraps and scrolls. Each test starts from a local
 * call. MakeRemote switches to a remote caller, so the line's bytes become input and the echo goes
 * back over the line. Covered are the length limits, per-byte filtering, backspace, the wrap
 * bound, the timeout, carrier loss and KeyCode.
 */
#include "frame/get_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

class GetInputTest : public ::testing::Test, public CallFixture {
 protected:
  GetInputTest() { StartLocalCall(); }

  // The caller types over the line; the sysop's keyboard stays as it is.
  void MakeRemote() {
    call.caller.LocalMode = false;
    call.caller.BaudRate = "2400";
  }

  // Only length, stop and echo are set; every other request field keeps its default.
  static InputRequest Field(int maxLength, int stopAtMax, int echo = 1) {
    InputRequest request;
    request.maxLength = maxLength;
    request.stopAtMax = stopAtMax;
    request.echo = echo;
    return request;
  }

  const std::string& Answer() const { return call.term.InputLine; }
};

TEST_F(GetInputTest, EnterOnAnEmptyLineReturnsNothingAndEndsTheLineUnlessAskedNotTo) {
  console.Type("\r");
  ReadAnswer(call);
  EXPECT_EQ(Answer(), "");
  EXPECT_EQ(call.term.CursorRow, 2);

  // NoLineEnd keeps the cursor on row 2 for one answer and is cleared once that answer is read.
  call.frame.NoLineEnd = true;
  console.Type("\r");
  ReadAnswer(call);
  EXPECT_EQ(call.term.CursorRow, 2);
  EXPECT_FALSE(call.frame.NoLineEnd);
}

TEST_F(GetInputTest, StopAtMaxOneReturnsAsSoonAsTheLengthIsReached) {
  console.Type("123");
  GetInput(call, Field(2, 1));
  EXPECT_EQ(Answer(), "12");
  // The key past the limit is left queued for the next read rather than consumed.
  ASSERT_EQ(console.keys.size(), 1u);
  EXPECT_EQ(console.keys.front(), "3");
}

TEST_F(GetInputTest, StopAtMaxZeroRefusesTheThirdCharacterWithABellUntilEnter) {
  MakeRemote();
  line.Type("abc\r");
  GetInput(call, Field(2, 0));
  EXPECT_EQ(Answer(), "ab");
  // Exactly one bell, for the refused 'c'; Enter is still taken and ends the field.
  EXPECT_EQ(std::count(line.sent.begin(), line.sent.end(), '\a'), 1);
  EXPECT_EQ(line.sent.find('c'), std::string::npos) << "the refused character was echoed";
}

TEST_F(GetInputTest, RemoteBytesAreTakenByTheCharacterRule) {
  struct Case {
    const char* what;
    std::string typed;
    bool fossil;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"a cursor key is dropped whole", "\x1b[A\r", false, ""},
      {"byte 127 erases as backspace does", "ab\x7f\r", false, "a"},
      {"bytes 128-255 are ignored", "\x80x\xff\r", false, "x"},
      {"other control bytes are ignored", "\x01y\t\r", false, "y"},
      {"the caller cannot type * in FOSSIL mode", "a*b\r", true, "ab"},
      {"* is a character otherwise", "a*b\r", false, "a*b"},
  };
  MakeRemote();
  for (const Case& c : cases) {
    // Each case runs on the same fixture, so FossilMode is set afresh for every one.
    call.frame.FossilMode = c.fossil;
    line.Type(c.typed);
    ReadAnswer(call);
    EXPECT_EQ(Answer(), c.answer) << c.what;
  }
}

TEST_F(GetInputTest, BytesBehindARemoteNulAreTakenWithoutWaiting) {
  MakeRemote();
  line.Type(std::string("\0ok\r", 4));
  const int32_t entered = call.SecondsNow();
  ReadAnswer(call);
  EXPECT_EQ(Answer(), "ok");
  // The clock has not moved, so the bytes queued behind the NUL were read without any wait.
  EXPECT_EQ(call.SecondsNow(), entered);
}

TEST_F(GetInputTest, ALocalKeyWinsOverARemoteCharacterInTheSamePass) {
  MakeRemote();
  line.Type("a");
  console.Type("b\r");
  ReadAnswer(call);
  // The local key is taken, and the remote 'a' never reaches the answer.
  EXPECT_EQ(Answer(), "b");
}

TEST_F(GetInputTest, BackspaceErasesOnBothScreensEvenWithoutEcho) {
  MakeRemote();
  for (int echo : {1, 0}) {
    line.sent.clear();
    line.Type("xy\b\r");
    GetInput(call, Field(0, 1, echo));
    EXPECT_EQ(Answer(), "x") << "echo " << echo;
    // The caller always gets the erase sequence, but the 'y' is echoed only when echo is 1.
    EXPECT_NE(line.sent.find("\b \b"), std::string::npos) << "echo " << echo;
    EXPECT_EQ(line.sent.find('y') == std::string::npos, echo != 1) << "echo " << echo;
  }
}

TEST_F(GetInputTest, BackspaceOnAnEmptyFirstLineShowsNothing) {
  MakeRemote();
  const ScreenImage before = call.term.screen.Image();
  line.Type("\b");
  console.Type("\b");
  line.Type("\r");
  ReadAnswer(call);
  EXPECT_EQ(Answer(), "");
  EXPECT_EQ(line.sent.find('\b'), std::string::npos);
  EXPECT_EQ(LocalRow(1), "");
  // Only the first 23 rows (23 * 80 cells) are compared, leaving the status rows out.
  EXPECT_TRUE(std::equal(before.cells.begin(), before.cells.begin() + 23 * 80,
                         call.term.screen.Image().cells.begin()));
}

TEST_F(GetInputTest, TypingPastColumn80MovesTheLastWordToTheNextLine) {
  const std::string first(70, 'a');
  console.Type(first + " bcdefghijk\r");
  ReadAnswer(call);
  // 70 + 1 + 10 = 81 characters run past column 80, so the whole last word moves to row 2 while
  // the answer keeps the blank.
  EXPECT_EQ(Answer(), first + " bcdefghijk");
  EXPECT_EQ(LocalRow(1), first);
  EXPECT_EQ(LocalRow(2), "bcdefghijk");
}

TEST_F(GetInputTest, BackspacingOverAWrapTakesTheWrappedLineBack) {
  const std::string first(70, 'a');
  // Ten backspaces remove the wrapped word, which takes the cursor back to row 1 before the 'z'.
  console.Type(first + " bcdefghijk" + std::string(10, '\b') + "z\r");
  ReadAnswer(call);
  EXPECT_EQ(Answer(), first + " z");
  EXPECT_EQ(LocalRow(1), first + " z");
  EXPECT_EQ(LocalRow(2), "");
}

// Every line of "abcd " words holds 75 characters once its last word has wrapped; after 20
// wrapped lines the 21st line takes 78 characters (column 79), and each further character
// would need a 21st wrap.
TEST_F(GetInputTest, TwentyWrappedLinesAreTheMostAndFurtherCharactersRingTheBell) {
  MakeRemote();
  std::string typed;
  while (typed.size() < 2000) typed += "abcd ";
  line.Type(typed + "\r");
  ReadAnswer(call);
  const size_t kept = 20 * 75 + 78;
  EXPECT_EQ(Answer(), typed.substr(0, kept));
  // The 400 repeats make 2000 characters; 1578 are kept, so 422 bells are sent, one per refused
  // character.
  EXPECT_EQ(std::count(line.sent.begin(), line.sent.end(), '\a'),
            static_cast<long>(typed.size() - kept));
}

TEST_F(GetInputTest, ALineWithoutBlanksStopsGrowingAtTheSameBound) {
  MakeRemote();
  const std::string typed(5000, 'x');
  line.Type(typed + "\r");
  ReadAnswer(call);
  // With no blank to wrap at, each of the 21 rows fills all 80 columns: 1680 are kept and 3320
  // ring the bell.
  const size_t kept = 21 * 80;
  EXPECT_EQ(Answer(), typed.substr(0, kept));
  EXPECT_EQ(std::count(line.sent.begin(), line.sent.end(), '\a'),
            static_cast<long>(typed.size() - kept));
}

TEST_F(GetInputTest, TimeoutCountsFromEntryEvenWhileTheCallerTypes) {
  MakeRemote();
  for (int timeout : {30, -30}) {
    const ClockTime entry = clock.Now();
    // A key every five seconds does not restart the count. A negative timeout behaves the same,
    // and the typed keys are dropped when time runs out 31 seconds after entry.
    for (int second = 5; second <= 30; second += 5) line.TypeAt(AddSeconds(entry, second), "k");
    InputRequest request;
    request.timeout = timeout;
    EXPECT_EQ(GetInput(call, request), InputResult::kTimedOut) << timeout;
    EXPECT_EQ(Answer(), "") << timeout;
    EXPECT_EQ(SecondOfDay(clock.Now()), SecondOfDay(entry) + 31) << timeout;
  }
}

TEST_F(GetInputTest, ALostCarrierEndsTheCallOnceStartedAndMakesItLocalBefore) {
  MakeRemote();
  line.carrierLost = true;
  // With the frame started, a lost carrier shows its message, closes the line and ends the call
  // with code 0.
  EXPECT_EQ(EndingCode([&] { ReadAnswer(call); }), 0);
  EXPECT_EQ(LocalRow(10), std::string(19, ' ') + "Carrier lost ... Loading Local");
  EXPECT_TRUE(line.closed);

  MakeRemote();
  line.closed = false;
  call.frame.FrameStarted = false;
  // Before the frame starts, GetInput returns kCarrierLost instead, marks the carrier gone and
  // switches the caller to local mode.
  EXPECT_EQ(GetInput(call, InputRequest{}), InputResult::kCarrierLost);
  EXPECT_TRUE(call.frame.CarrierGone);
  EXPECT_TRUE(call.caller.LocalMode);
  EXPECT_TRUE(line.closed);
  EXPECT_EQ(Answer(), "");
}

TEST_F(GetInputTest, KeyCodeIsLittleEndianAndTheLastKeyReadIsRemembered) {
  EXPECT_EQ(KeyCode("A"), 65);
  // The first byte is the low one: "\0H" gives 0 + 0x48 * 256 = 18432, and an empty key gives 0.
  EXPECT_EQ(KeyCode(std::string("\0H", 2)), 0x48 * 256);
  EXPECT_EQ(KeyCode(""), 0);

  console.keys.push_back(std::string("\0H", 2));
  InputRequest request;
  request.timeout = 1;
  GetInput(call, request);
  EXPECT_EQ(call.frame.LastKeyCode, 0x48 * 256);
}

}  // namespace
}  // namespace talvo::testing
