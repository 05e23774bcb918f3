#pragma once

#include <signal.h>

#include "serial/line_signals.h"

namespace talvo::testing {

// Puts the test program's own handling of the line's signals back, and forgets any signal
// the line took, when it goes out of scope.
class SavedSignalHandlers {
 public:
  SavedSignalHandlers() {
    for (int signalNumber : kSignals) sigaction(signalNumber, nullptr, &before_[signalNumber]);
    ResetLineSignals();
  }
  ~SavedSignalHandlers() {
    for (int signalNumber : kSignals) sigaction(signalNumber, &before_[signalNumber], nullptr);
    ResetLineSignals();
  }
  SavedSignalHandlers(const SavedSignalHandlers&) = delete;
  SavedSignalHandlers& operator=(const SavedSignalHandlers&) = delete;

 private:
  static constexpr int kSignals[] = {SIGHUP,  SIGPIPE, SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
                                     SIGALRM, SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
  struct sigaction before_[NSIG] {};
};

}  // namespace talvo::testing
