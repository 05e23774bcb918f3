/*
 * Tests DetectAnsi, which sends ESC [6n and sets AnsiOn from the reply, on a fake line whose bytes
 * arrive at set times. A stepping clock lets each test see how long the probe took. The cases show
 * up to two probes, each waiting two seconds for ESC [, with the line's queue empty afterwards and
 * no second probe once the carrier is lost.
 */
#include "frame/detect_ansi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/get_input.h"
#include "platform/clock.h"
#include "support/call_fixture.h"
#include "support/fake_clock.h"

namespace talvo::testing {
namespace {

// A fake clock whose waits end every 10 ms, as a real wait ends when bytes arrive, so a
// test can see how soon the probe returns.
class SteppingClock : public FakeClock {
 public:
  using FakeClock::FakeClock;
  // Each wait advances at most 10 ms, so the probe sees an arrival within 10 ms of its time.
  void WaitReadable(const std::vector<int>&, int milliseconds) override {
    Advance(std::min(milliseconds, 10));
  }
};

// A started remote call on that clock, its terminal not yet probed.
struct ProbedCall {
  // The line and console share the clock, so bytes queued with TypeAt appear only once the clock
  // reaches their time.
  ProbedCall() : clock(CallFixture::kStart), call(line, console, clock, os) {
    line.clock = &clock;
    console.clock = &clock;
    call.caller.LocalMode = false;
    call.caller.ScreenOn = true;
    call.caller.MinutesLeft = 60;
    call.caller.TimeLeft = 60;
    call.term.DoorStartMinute = MinuteOfDay(CallFixture::kStart);
    call.frame.FrameStarted = true;
  }

  // Overwrites the second and millisecond of kStart, so the result is milliseconds past the start
  // only below 60000 and only if kStart has zero seconds and milliseconds.
  static ClockTime AfterMs(int milliseconds) {
    ClockTime t = CallFixture::kStart;
    t.second = milliseconds / 1000;
    t.millisecond = milliseconds % 1000;
    return t;
  }

  int64_t ElapsedMs() { return MillisecondsSince(CallFixture::kStart, clock.Now()); }

  FakeLine line;
  FakeConsole console;
  SteppingClock clock;
  FakeOs os;
  Call call;
};

struct DetectAnsiTest : ::testing::Test, ProbedCall {};

// The report comes in pieces, as it does over a network; the caller answers after it.
TEST_F(DetectAnsiTest, TheWholeReplyIsTakenAtOnceAndNoneOfItReachesTheFirstAnswer) {
  line.TypeAt(AfterMs(300), "\x1b[");
  line.TypeAt(AfterMs(700), "24;80R");
  line.TypeAt(AfterMs(900), "y\r");
  DetectAnsi(call);
  EXPECT_TRUE(call.caller.AnsiOn);
  EXPECT_EQ(line.sent, "\x1b[6n");
  EXPECT_GE(ElapsedMs(), 700);
  // The probe returned after the whole reply at 700 ms but before the answer at 900, leaving "y"
  // unread.
  EXPECT_LT(ElapsedMs(), 900);

  ReadAnswer(call);
  EXPECT_EQ(call.term.InputLine, "y");
}

TEST_F(DetectAnsiTest, EachTryWaitsTwoSecondsForABracket) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> arrivals;
    bool ansi;
    std::string sent;
    int returnedByMs;
  };
  const std::vector<Case> cases = {
      {"no answer", {}, false, "\x1b[6n\x1b[6n", 4000},
      {"typing, then the report to the second probe",
       {{500, "abc"}, {2500, "\x1b[1;1R"}},
       true,
       "\x1b[6n\x1b[6n",
       2500},
      {"a report cut short", {{100, "\x1b[12"}}, true, "\x1b[6n", 2000},
      {"a bracket followed by noise",
       {{100, "\x1b[" + std::string(40, '9')}},
       true,
       "\x1b[6n",
       100},
  };
  // A fresh call per case gives each its own clock, line and queue.
  for (const Case& c : cases) {
    ProbedCall fixture;
    for (const auto& [ms, bytes] : c.arrivals) fixture.line.TypeAt(AfterMs(ms), bytes);
    DetectAnsi(fixture.call);
    EXPECT_EQ(fixture.call.caller.AnsiOn, c.ansi) << c.what;
    EXPECT_EQ(fixture.line.sent, c.sent) << c.what;
    EXPECT_EQ(fixture.ElapsedMs(), c.returnedByMs) << c.what;
    EXPECT_TRUE(fixture.line.incoming.empty()) << c.what;
  }
}

TEST_F(DetectAnsiTest, ACallerWhoHangsUpIsNotProbedAgain) {
  line.carrierLost = true;
  DetectAnsi(call);
  EXPECT_FALSE(call.caller.AnsiOn);
  EXPECT_EQ(line.sent, "\x1b[6n");
  EXPECT_LT(ElapsedMs(), 2000);
}

}  // namespace
}  // namespace talvo::testing
