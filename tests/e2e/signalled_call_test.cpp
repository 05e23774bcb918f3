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

}  // namespace
}  // namespace talvo::e2e
