#include "frame/time_check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/get_input.h"
#include "frame/port_refresh.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

constexpr int kNoon = 12 * 3600;

int CentredColumn(const std::string& text) {
  return (80 - static_cast<int>(text.size())) / 2;
}

class TimeCheckTest : public ::testing::Test, public CallFixture {
 protected:
  TimeCheckTest() { StartLocalCall(); }

  // Whether TimeCheck ends the call after this many idle seconds.
  bool EndsAfterIdle(int idleSeconds) {
    call.frame.LastActivity = call.SecondsNow() - idleSeconds;
    try {
      TimeCheck(call);
    } catch (const CallEnded&) {
      return true;
    }
    return false;
  }

  // The 1-based column at which text stands on the local screen, 0 when it is not there.
  int ColumnOf(const std::string& text) const {
    for (int row = 1; row <= 25; ++row) {
      const size_t at = call.term.screen.RowText(row).find(text);
      if (at != std::string::npos)
        return static_cast<int>(at) + 1;
    }
    return 0;
  }
};

TEST_F(TimeCheckTest, TheIdleLimitIsPassedOnlyAfterMoreThanItsSeconds) {
  struct Case {
    int keyboardTimeout;
    int idle;
    bool ends;
    std::string message;
  };
  const std::vector<Case> cases = {
      {0, 300, false, ""},
      {0, 301, true, "Keyboard timeout after 5.0 minutes . . ."},
      {59, 301, true, "Keyboard timeout after 5.0 minutes . . ."},
      {90, 90, false, ""},
      {90, 91, true, "Keyboard timeout after 1.50 minutes . . ."},
  };
  for (const Case& c : cases) {
    call.frame.KeyboardTimeout = c.keyboardTimeout;
    EXPECT_EQ(EndsAfterIdle(c.idle), c.ends) << c.keyboardTimeout << " " << c.idle;
    if (c.ends) {
      EXPECT_EQ(ColumnOf(c.message), CentredColumn(c.message)) << c.message;
    }
  }
}

TEST_F(TimeCheckTest, IdlenessIsMeasuredAcrossMidnight) {
  clock.Set(ClockTime{2026, 6, 16, 0, 2, 0, 0});
  call.frame.LastActivity = 86400 - 100;  // 23:58:20, 220 seconds ago
  EXPECT_NO_THROW(TimeCheck(call));
  call.frame.LastActivity = 86400 - 200;  // 320 seconds ago
  EXPECT_THROW(TimeCheck(call), CallEnded);
}

TEST_F(TimeCheckTest, TheCallEndsWhenFewerThanTwoMinutesAreLeft) {
  call.caller.TimeLeft = 2;
  EXPECT_NO_THROW(TimeCheck(call));
  call.caller.TimeLeft = 1;
  EXPECT_EQ(EndingCode([&] { TimeCheck(call); }), 0);
  EXPECT_EQ(ColumnOf("Sorry, but your time has expired!"), 23);
}

TEST_F(TimeCheckTest, TheCallerHearsTheBellWithTheTimeoutMessage) {
  call.caller.LocalMode = false;
  call.caller.BaudRate = "2400";
  EXPECT_TRUE(EndsAfterIdle(301));
  EXPECT_NE(line.sent.find("Keyboard timeout after 5.0 minutes . . .\x1b[0m\a"), std::string::npos);
}

// While waiting for input only accepted characters and local keys count as activity: the
// call ends 301 idle seconds after the last of them, plus the 3-second pause of the message.
TEST_F(TimeCheckTest, WaitingInputEndsAfter301IdleSecondsCountingOnlyRealKeys) {
  struct Case {
    const char* what;
    void (*type)(CallFixture&);
    int endsAt;
  };
  const std::vector<Case> cases = {
      {"nothing typed", [](CallFixture&) {}, 304},
      {"caller backspaces only",
       [](CallFixture& f) {
         for (int s = 60; s <= 290; s += 60) f.line.TypeAt(After(s), "\b");
       },
       304},
      {"caller types a character", [](CallFixture& f) { f.line.TypeAt(After(100), "x"); }, 404},
      {"sysop presses F1", [](CallFixture& f) { f.console.ExtendedAt(After(100), 0x3B); }, 404},
  };
  for (const Case& c : cases) {
    CallFixture fixture;
    fixture.StartLocalCall();
    fixture.call.caller.LocalMode = false;
    fixture.call.caller.BaudRate = "2400";
    c.type(fixture);
    EXPECT_EQ(EndingCode([&] { ReadAnswer(fixture.call); }), 0) << c.what;
    EXPECT_EQ(SecondOfDay(fixture.clock.Now()), kNoon + c.endsAt) << c.what;
  }
}

TEST_F(TimeCheckTest, OnlyAnIdleRemoteLineIsRefreshedInItsTwoWindows) {
  CallerRecord remote;
  remote.BaudRate = "2400";
  for (int idle : {49, 56, 109, 116}) EXPECT_FALSE(IsPortRefreshDue(remote, idle)) << idle;
  for (int idle : {50, 55, 110, 115}) EXPECT_TRUE(IsPortRefreshDue(remote, idle)) << idle;
  EXPECT_FALSE(IsPortRefreshDue(call.caller, 50));

  const std::vector<std::pair<int, int>> secondsToRefresh = {
      {0, 50}, {49, 1}, {50, 0}, {55, 0}, {56, 54}, {109, 1}, {115, 0}, {116, -1}, {400, -1}};
  for (const auto& [idle, seconds] : secondsToRefresh)
    EXPECT_EQ(SecondsToPortRefresh(remote, idle), seconds) << idle;
  EXPECT_EQ(SecondsToPortRefresh(call.caller, 0), -1);
}

// A waiting input sleeps until a watch can act: the status refresh every 30 seconds, then the
// inactivity limit. A modem line's carrier is still read every second.
TEST_F(TimeCheckTest, AnIdleInputWakesOnlyWhenAWatchCanAct) {
  struct Case {
    const char* what;
    bool modemLines;
    std::vector<int> wakes;
  };
  std::vector<int> everySecond;
  for (int second = 1; second <= 301; ++second) everySecond.push_back(second);
  const std::vector<Case> cases = {
      {"stdio line", false, {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 301}},
      {"modem line", true, everySecond},
  };
  for (const Case& c : cases) {
    CallFixture fixture;
    fixture.StartLocalCall();
    fixture.line.modemLines = c.modemLines;
    EXPECT_EQ(EndingCode([&] { ReadAnswer(fixture.call); }), 0) << c.what;
    std::vector<int> wakes;
    for (const ClockTime& end : fixture.clock.waitEnds) {
      const int second = SecondOfDay(end) - kNoon;
      if (second <= 301)
        wakes.push_back(second);
    }
    EXPECT_EQ(wakes, c.wakes) << c.what;
  }
}

// An idle remote input also wakes for the port refreshes at 50 and 53 and at 110 and 113
// seconds (each holds the line closed for a 2-second pause, whose end is a wake of its own),
// and not in the rest of their windows.
TEST_F(TimeCheckTest, AnIdleRemoteInputWakesForTheStatusLineAndThePortRefreshes) {
  CallFixture fixture;
  fixture.StartLocalCall();
  fixture.call.caller.LocalMode = false;
  fixture.call.caller.BaudRate = "2400";
  EXPECT_EQ(EndingCode([&] { ReadAnswer(fixture.call); }), 0);
  std::vector<int> wakes;
  for (const ClockTime& end : fixture.clock.waitEnds) {
    const int second = SecondOfDay(end) - kNoon;
    if (second <= 301)
      wakes.push_back(second);
  }
  const std::vector<int> expected = {30,  50,  52,  53,  55,  60,  90,  110, 112, 113,
                                     115, 120, 150, 180, 210, 240, 270, 300, 301};
  EXPECT_EQ(wakes, expected);
  EXPECT_EQ(fixture.line.opens.size(), 4u);  // the local start opened none
}

}  // namespace
}  // namespace talvo::testing
