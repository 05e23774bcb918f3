#include "serial/line_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "serial/terminal_hold.h"

namespace talvo {

namespace {

volatile std::sig_atomic_t hangUpSignalled = 0;
volatile std::sig_atomic_t terminationRequested = 0;

// Signals whose default would end the door on the spot, without the drop file written back
// and with the caller's terminal left raw: each is taken as a request to end the call.
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction handlerFound[NSIG];

int wakeRead = -1;
int wakeWrite = -1;

void Wake() {
  const int savedErrno = errno;
  if (wakeWrite >= 0) {
    const char byte = 0;
    // Non-blocking: a full pipe already wakes the waiter.
    (void)!write(wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

void NoteHangUp(int) {
  hangUpSignalled = 1;
  Wake();
}

void NoteTermination(int) {
  terminationRequested = 1;
  Wake();
}

void OpenWakePipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

// The signal is blocked while this runs, so the raise is taken by the handler put back here
// as soon as this one returns.
void RestoreLinesAndPassOn(int signalNumber) {
  const int savedErrno = errno;
  RestoreLineTerminals();
  sigaction(signalNumber, &handlerFound[signalNumber], nullptr);
  std::raise(signalNumber);
  errno = savedErrno;
}

struct sigaction CurrentAction(int signalNumber) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return current;
}

bool Ignored(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

// No SA_RESTART: a wait in poll() or write() is cut short, and the loop around it sees why.
void Take(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallLineSignalHandlers() {
  static bool exitHandlerRegistered = false;
  if (!exitHandlerRegistered) {
    exitHandlerRegistered = true;
    std::atexit(RestoreLineTerminals);
    OpenWakePipe();
  }
  for (int signalNumber : {SIGHUP, SIGPIPE}) {
    if (!Ignored(CurrentAction(signalNumber)))
      Take(signalNumber, NoteHangUp);
  }
  for (int signalNumber : kTerminationSignals) {
    if (!Ignored(CurrentAction(signalNumber)))
      Take(signalNumber, NoteTermination);
  }
  for (int signalNumber : kFatalSignals) {
    const struct sigaction current = CurrentAction(signalNumber);
    const bool alreadyOurs =
        !(current.sa_flags & SA_SIGINFO) && current.sa_handler == RestoreLinesAndPassOn;
    if (Ignored(current) || alreadyOurs)
      continue;
    handlerFound[signalNumber] = current;
    Take(signalNumber, RestoreLinesAndPassOn);
  }
}

bool HangUpSignalled() {
  return hangUpSignalled != 0;
}

bool TerminationRequested() {
  return terminationRequested != 0;
}

bool CallEndSignalled() {
  return HangUpSignalled() || TerminationRequested();
}

void ResetLineSignals() {
  hangUpSignalled = 0;
  terminationRequested = 0;
  ClearSignalWake();
}

int SignalWakeFd() {
  return wakeRead;
}

void ClearSignalWake() {
  char drained[64];
  while (wakeRead >= 0 && read(wakeRead, drained, sizeof drained) > 0) {
  }
}

}  // namespace talvo
