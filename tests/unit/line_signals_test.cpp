#include "serial/line_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "serial/stdio_line.h"
#include "support/line_connections.h"
#include "support/saved_signals.h"

namespace talvo::testing {
namespace {

// Puts the test program's own signal handling back after each test.
class LineSignals : public ::testing::Test {
 protected:
  SavedSignalHandlers savedHandlers_;
};

bool PeerHasInput(const Connection& connection) {
  pollfd polled{connection.PeerIn(), POLLIN, 0};
  return poll(&polled, 1, 0) > 0;
}

TEST_F(LineSignals, HangUpAndBrokenPipeAreALostCarrierNotTheEndOfTheProcess) {
  for (int signalNumber : {SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ResetLineSignals();
    InstallLineSignalHandlers();
    Connection connection(ConnectionKind::kSocket);
    StdioLine line(connection.LineIn(), connection.LineOut());
    line.OpenPort(1, 0, true);

    raise(signalNumber);

    EXPECT_TRUE(HangUpSignalled());
    EXPECT_FALSE(TerminationRequested());
    EXPECT_TRUE(line.CarrierLost());
    EXPECT_FALSE(line.CharWaiting());
    EXPECT_TRUE(line.TakeCarrierEvent());
    line.SendString("lost");
    EXPECT_FALSE(PeerHasInput(connection));
  }
}

// A signal that comes just before a wait begins must still end the wait.
TEST_F(LineSignals, EachSignalWakesAWaitUntilTheWakeIsCleared) {
  InstallLineSignalHandlers();
  for (int signalNumber : {SIGHUP, SIGPIPE, SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ResetLineSignals();
    pollfd wake{SignalWakeFd(), POLLIN, 0};
    ASSERT_GE(wake.fd, 0);
    EXPECT_EQ(poll(&wake, 1, 0), 0);
    raise(signalNumber);
    EXPECT_EQ(poll(&wake, 1, 0), 1);
    ClearSignalWake();
    EXPECT_EQ(poll(&wake, 1, 0), 0);
    EXPECT_EQ(HangUpSignalled(), signalNumber == SIGHUP || signalNumber == SIGPIPE);
    EXPECT_TRUE(CallEndSignalled());
  }
}

TEST_F(LineSignals, TerminationIsRequestedAndTheLineCarriesOn) {
  InstallLineSignalHandlers();
  Connection connection(ConnectionKind::kSocket);
  StdioLine line(connection.LineIn(), connection.LineOut());
  line.OpenPort(1, 0, true);

  raise(SIGTERM);

  EXPECT_TRUE(TerminationRequested());
  EXPECT_FALSE(HangUpSignalled());
  EXPECT_FALSE(line.CarrierLost());
  line.SendString("bye");
  EXPECT_EQ(connection.PeerReads(3), "bye");
  ResetLineSignals();
  EXPECT_FALSE(TerminationRequested());
}

// Without this the door would wait for ever on a caller who stopped reading, and the request
// to end would never be seen.
TEST_F(LineSignals, SendStopsWaitingForAPeerThatDoesNotReadOnceTerminationIsRequested) {
  InstallLineSignalHandlers();
  Connection connection(ConnectionKind::kSocket);
  StdioLine line(connection.LineIn(), connection.LineOut());
  line.OpenPort(1, 0, true);
  raise(SIGTERM);

  line.SendString(std::string(4 << 20, 'x'));  // far beyond what the socket buffers

  EXPECT_FALSE(line.TakeCarrierEvent());
  EXPECT_FALSE(line.CarrierLost());
}

TEST_F(LineSignals, SignalIgnoredAtStartStaysIgnored) {
  signal(SIGHUP, SIG_IGN);
  InstallLineSignalHandlers();
  struct sigaction now {};
  sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

void ExitWithCode42(int) {
  _exit(42);
}

// A child holds a terminal in raw mode and ends without closing its line; the terminal must be
// as it was found, and a fatal signal must still reach the handler that was there before.
TEST_F(LineSignals, TerminalModesComeBackWhenTheDoorEndsWithoutClosingItsLine) {
  enum class Ending { kExit, kAbortToDefault, kAbortToHandlerFound };
  struct Case {
    const char* what;
    Ending ending;
  };
  const Case cases[] = {
      {"exit()", Ending::kExit},
      {"abort, default action", Ending::kAbortToDefault},
      {"abort, handler found", Ending::kAbortToHandlerFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Connection connection(ConnectionKind::kTerminal);
    const termios found = ModesOf(connection.LineIn());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (c.ending == Ending::kAbortToHandlerFound)
        signal(SIGABRT, ExitWithCode42);
      InstallLineSignalHandlers();
      StdioLine line(connection.LineIn(), connection.LineOut());
      line.OpenPort(1, 0, true);
      if (c.ending == Ending::kExit)
        exit(0);
      abort();
    }
    int status = 0;
    waitpid(child, &status, 0);
    switch (c.ending) {
      case Ending::kExit:
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        break;
      case Ending::kAbortToDefault:
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
        break;
      case Ending::kAbortToHandlerFound:
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
        break;
    }
    EXPECT_TRUE(SameModes(ModesOf(connection.LineIn()), found));
  }
}

}  // namespace
}  // namespace talvo::testing
