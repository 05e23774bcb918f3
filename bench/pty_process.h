// A program run on a pty of its own, as a BBS runs a door, driven from the master side.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvo::bench {

// How long any one step of a process may take before the run is given up.
constexpr int64_t kStepTimeoutNs = 10'000'000'000;

struct BenchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PtyProcess {
  std::string name;
  pid_t pid = -1;
  int master = -1;
  std::string received;
  bool hungUp = false;
  bool reaped = false;
  rusage usage{};
};

int64_t NowNs();
std::string Errno(const std::string& what);
// The door colours nearly everything it writes, and colour changes carry digits of their
// own, so text is looked for with the escape sequences taken out.
std::string WithoutEscapes(const std::string& bytes);
// The last bytes written, escapes spelled out, for a message.
std::string Printable(const std::string& bytes);
[[noreturn]] void Fail(const PtyProcess& p, const std::string& what);

// Starts argv in dir on a raw 80x25 pty as its controlling terminal; returns the time just
// before the fork.
int64_t Start(PtyProcess& p, const std::vector<std::string>& argv, const std::string& dir);
// Reads what the process wrote so far into p.received.
void Drain(PtyProcess& p);
void WriteAll(PtyProcess& p, const std::string& bytes);
// True when the text has arrived; what was received so far is then used up, so the next
// wait looks only at later output.
bool TakeIfSeen(PtyProcess& p, const std::string& text, bool ignoreEscapes);
// The time the process first had output to read (it must within 10 s).
int64_t WaitReadable(PtyProcess& p);
void WaitFor(PtyProcess& p, const std::string& text, bool ignoreEscapes);
// Waits for every process to end, reading their output meanwhile so none blocks writing.
void ReapAll(const std::vector<PtyProcess*>& processes);

// Children started some other way, so an error can still kill them.
void TrackChild(pid_t pid);
void ForgetChild(pid_t pid);
// Kills and reaps every child not yet reaped.
void KillAll();

}  // namespace talvo::bench
