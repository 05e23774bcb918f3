#pragma once

namespace talvo {

// The signals a BBS or the kernel sends a door during a call, taken so the call ends the
// proper way instead of the process dying on the spot:
// - SIGHUP and SIGPIPE: the caller is gone; every open line reports a lost carrier.
// - SIGTERM: the call is to end; the frame reads TerminationRequested at its next step.
// - SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT: the line's terminal modes are put back,
//   then the handler found at installation takes the signal.
// Also puts the line's terminal modes back at exit(). A signal ignored when the door was
// started stays ignored.
//
// Order in main: InstallTerminalRestoreHandlers() first, then InstallLineSignalHandlers()
// (it replaces the console's handlers for SIGHUP and SIGTERM and passes the fatal signals on
// to them), then the console and the line are opened and the call runs; after the call the
// line is closed (ClosePort) before the console is released.
void InstallLineSignalHandlers();

// True once SIGHUP or SIGPIPE arrived.
bool HangUpSignalled();
// True once SIGTERM arrived.
bool TerminationRequested();
// Forgets the signals seen so far (for tests).
void ResetLineSignals();

// Turns readable when SIGHUP, SIGPIPE or SIGTERM arrives, so a wait that includes it misses
// none that came just before the wait began; -1 before InstallLineSignalHandlers.
int SignalWakeFd();
// Empties it after a wait; the signals stay noted.
void ClearSignalWake();

}  // namespace talvo
