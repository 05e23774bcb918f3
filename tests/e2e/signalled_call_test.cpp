#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "e2e/door_directory.h"
#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"

namespace talvo::e2e {
namespace {

// Generous beside the one second the door is allowed: a loaded two-core machine must not
// make these fail.
constexpr int kEndWithinMs = 3000;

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

// Bytes without end, none of them a cursor report, sent from a thread of their own so the
// door's input never runs dry while the test reads the screen.
class Flood {
 public:
  // Starts once the probe is out: the line is in raw mode then, so nothing is echoed.
  explicit Flood(PtySession& door) : door_(door) {
    const int64_t deadline = NowMs() + 5000;
    while (door_.Output().find("\x1b[6n") == std::string::npos && NowMs() < deadline)
      door_.WaitForText("\x1b", 20);
    sender_ = std::thread([this] {
      const std::string burst(4096, 'x');
      while (!stop_) {
        if (door_.SendSome(burst) == 0)
          std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~Flood() {
    stop_ = true;
    sender_.join();
  }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

 private:
  PtySession& door_;
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

TEST_F(SignalledCall, AFloodDuringTheProbeNeitherHoldsItPastItsTimeNorKeepsASignalWaiting) {
  {
    PtySession door(directory_.DoorCommand(), directory_.Path());
    door.SetAnswering(false);
    Flood flood(door);
    const int64_t startedAt = NowMs();
    // Two tries of two seconds each, then the welcome for a caller without ANSI.
    EXPECT_TRUE(door.WaitForText("Welcome to the Orrery Subscription Door", 10000))
        << door.Screen();
    const int64_t probeMs = NowMs() - startedAt;
    RecordProperty("welcome_after_flood_ms", static_cast<int>(probeMs));
    EXPECT_LT(probeMs, 4000 + kEndWithinMs);
  }
  directory_.Write("DOOR.SYS", testing::JoinedLines(testing::DoorSysSampleLines(), "\r\n"));
  PtySession door(directory_.DoorCommand(), directory_.Path());
  door.SetAnswering(false);
  Flood flood(door);
  door.WaitForText("never shown", 1000);
  EXPECT_EQ(SignalAndWait(door, SIGTERM, *this, "flooded"), 0);
  directory_.ExpectDropFileWrittenBack("flooded");
}

}  // namespace
}  // namespace talvo::e2e
