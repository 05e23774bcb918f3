#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <string>

#include "e2e/door_directory.h"
#include "e2e/pty_session.h"

namespace talvo::e2e {
namespace {

// Generous beside the one second the door is allowed: a loaded two-core machine must not
// make these fail.
constexpr int kEndWithinMs = 3000;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Signals a running door and waits for its end: its exit status, or -1 when it did not end in
// time (or died of the signal). The milliseconds it took are recorded.
int SignalAndWait(PtySession& door, int signalNumber, ::testing::Test& test,
                  const std::string& what) {
  const int64_t sentAt = NowMs();
  door.Signal(signalNumber);
  const int status = door.WaitExit(kEndWithinMs);
  test.RecordProperty("end_ms " + what, static_cast<int>(NowMs() - sentAt));
  return status;
}

class SignalledCall : public ::testing::Test {
 protected:
  DoorDirectory directory_;
};

// The BBS, the kernel or a careless sysop may send any of these; each ends the call the way
// SIGTERM does: at once, the drop file written back, the caller's terminal as it was found.
TEST_F(SignalledCall, EveryTerminatingSignalEndsTheCallAsSigtermDoes) {
  for (int signalNumber : {SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    const std::string what = strsignal(signalNumber);
    directory_.Write("DOOR.SYS", testing::JoinedLines(testing::DoorSysSampleLines(), "\r\n"));
    PtySession door(directory_.DoorCommand(), directory_.Path());
    Answer(door, "Press <ENTER> to Continue", "");
    EXPECT_FALSE(door.TerminalInCookedMode()) << what;

    EXPECT_EQ(SignalAndWait(door, signalNumber, *this, what), 0) << what;
    directory_.ExpectDropFileWrittenBack(what);
    EXPECT_TRUE(door.TerminalInCookedMode()) << what;
  }
}

// A terminal that never answers the probe: the signal must not wait for the probe's time.
TEST_F(SignalledCall, ASignalDuringAnUnansweredProbeEndsTheCallAtOnce) {
  for (int signalNumber : {SIGTERM, SIGHUP}) {
    const std::string what = strsignal(signalNumber);
    directory_.Write("DOOR.SYS", testing::JoinedLines(testing::DoorSysSampleLines(), "\r\n"));
    PtySession door(directory_.DoorCommand(), directory_.Path());
    door.SetAnswering(false);
    door.WaitForText("Welcome", 200);
    ASSERT_EQ(door.Output(), "\x1b[6n") << what;

    EXPECT_EQ(SignalAndWait(door, signalNumber, *this, what), 0) << what;
    EXPECT_EQ(door.Screen().find("Welcome"), std::string::npos) << what << "\n" << door.Screen();
    directory_.ExpectDropFileWrittenBack(what);
  }
}

// Bytes without end, none of them a cursor report, as long as a door could wait.
class Flood {
 public:
  // Starts once the probe is out: the line is in raw mode then, so nothing is echoed.
  explicit Flood(PtySession& door) : door_(door) {
    const int64_t deadline = NowMs() + 5000;
    while (door_.Output().find("\x1b[6n") == std::string::npos && NowMs() < deadline)
      door_.WaitForText("\x1b", 20);
  }
  // Floods until the screen shows text or the time is up; whether it showed.
  bool UntilText(const std::string& text, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
      door_.Send(kBurst);
      if (door_.WaitForText(text, 1))
        return true;
    }
    return false;
  }
  // Floods until the door ends or the time is up; its exit status, -1 when it did not end.
  int UntilExit(int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    int status = -1;
    while (NowMs() < deadline && (status = door_.WaitExit(1)) < 0) door_.Send(kBurst);
    return status;
  }

 private:
  const std::string kBurst = std::string(512, 'x');
  PtySession& door_;
};

TEST_F(SignalledCall, AFloodDuringTheProbeNeitherHoldsItPastItsTimeNorKeepsASignalWaiting) {
  {
    PtySession door(directory_.DoorCommand(), directory_.Path());
    door.SetAnswering(false);
    Flood flood(door);
    const int64_t startedAt = NowMs();
    // Two tries of two seconds each, then the welcome for a caller without ANSI.
    EXPECT_TRUE(flood.UntilText("Welcome to the Orrery Subscription Door", 10000)) << door.Screen();
    const int64_t probeMs = NowMs() - startedAt;
    RecordProperty("welcome_after_flood_ms", static_cast<int>(probeMs));
    EXPECT_LT(probeMs, 4000 + kEndWithinMs);
  }
  directory_.Write("DOOR.SYS", testing::JoinedLines(testing::DoorSysSampleLines(), "\r\n"));
  PtySession door(directory_.DoorCommand(), directory_.Path());
  door.SetAnswering(false);
  Flood flood(door);
  flood.UntilText("never shown", 1000);
  const int64_t sentAt = NowMs();
  door.Signal(SIGTERM);
  EXPECT_EQ(flood.UntilExit(kEndWithinMs), 0);
  RecordProperty("end_ms flooded", static_cast<int>(NowMs() - sentAt));
  directory_.ExpectDropFileWrittenBack("flooded");
}

}  // namespace
}  // namespace talvo::e2e
