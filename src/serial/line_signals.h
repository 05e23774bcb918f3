#pragma once

namespace talvo {

// The signals a BBS or the kernel sends a door during a call, taken so the call ends the
// proper way instead of the process dying on the spot:
// - SIGHUP and SIGPIPE: the caller is gone; every open line reports a lost carrier.
// - SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM: the call is to end; the frame reads
//   TerminationRequested at its next step.
// - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT: the line's terminal modes are put back, then the
//   handler found at installation takes the signal.
// Also puts the line's terminal modes back at exit(). A signal ignored when the door was
// started stays ignored.
//
// Order in main: InstallTerminalRestoreHandlers() first, then InstallLineSignalHandlers()
// (it replaces the console's handlers for SIGHUP, SIGTERM and SIGQUIT and passes the fatal signals
// on to them), then the console and the line are opened and the call runs; after the call the line
// is closed (ClosePort) before the console is released.
void InstallLineSignalHandlers();

// True once SIGHUP or SIGPIPE arrived.
bool HangUpSignalled();
// True once a signal that ends the call (SIGTERM and the others above) arrived.
bool TerminationRequested();
// True once any signal arrived that ends the call, by hang-up or by request.
bool CallEndSignalled();
// Forgets the signals seen so far (for tests).
void ResetLineSignals();

// Turns readable when a signal that ends the call arrives, so a wait that includes it misses
// none that came just before the wait began; -1 before InstallLineSignalHandlers.
int SignalWakeFd();
// Empties it after a wait; the signals stay noted.
void ClearSignalWake();

}  // namespace talvo
