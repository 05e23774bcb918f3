/*
 * Runs each child on a pty pair of its own and drives it from the master side. Start opens the
 * pair and forks the child onto the slave. Drain gathers output into received, TakeIfSeen and
 * WaitFor consume it, and ReapAll collects exit status and resource use. The processes share
 * liveChildren: Spawn and TrackChild add pids, ReapAll and ForgetChild remove them, and KillAll
 * kills whatever is left.
 */
#include "pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace talvo::bench {

namespace {

// Every child not yet reaped, so an error can still kill them all.
std::vector<pid_t> liveChildren;

void OpenPty(PtyProcess& p, int& slave) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  // A BBS hands its door a raw line: no echo or line editing by the tty itself.
  termios raw{};
  cfmakeraw(&raw);
  cfsetspeed(&raw, B115200);
  if (openpty(&p.master, &slave, nullptr, &raw, &size) != 0)
    throw BenchError(Errno("openpty"));
  // Close-on-exec keeps each master out of every later child. It also closes the slave's original
  // descriptor in its own child once dup2 has placed copies on 0, 1 and 2.
  fcntl(p.master, F_SETFD, FD_CLOEXEC);
  // Non-blocking mode lets Drain read until EAGAIN instead of stopping inside read.
  fcntl(p.master, F_SETFL, fcntl(p.master, F_GETFL) | O_NONBLOCK);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
}

// Starts argv on the slave as its controlling terminal; returns the time just before fork.
int64_t Spawn(PtyProcess& p, int slave, const std::vector<std::string>& argv,
              const std::string& dir) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int64_t start = NowNs();
  p.pid = fork();
  if (p.pid == 0) {
    // The child needs a new session before TIOCSCTTY can make the slave its controlling terminal.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (chdir(dir.c_str()) == 0)
      execv(args[0], args.data());
    _exit(127);
  }
  // The parent drops its copy of the slave. Once the child's copies close, reads on the master
  // fail and Drain marks the process hung up.
  close(slave);
  if (p.pid < 0)
    throw BenchError(Errno("fork"));
  liveChildren.push_back(p.pid);
  return start;
}

}  // namespace

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

std::string WithoutEscapes(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      text += bytes[i];
    } else if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Skips the ESC and the '[', then the parameter bytes up to a final byte in 0x40..0x7e,
      // which the loop's ++i steps over; "\x1b[1;33mNo" becomes "No".
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
    } else {
      ++i;
    }
  }
  return text;
}

std::string Printable(const std::string& bytes) {
  const size_t shown = 240;
  const std::string tail = bytes.size() > shown ? bytes.substr(bytes.size() - shown) : bytes;
  std::string text;
  for (unsigned char byte : tail) {
    if (byte == 0x1b) {
      text += "\\e";
    } else if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text;
}

[[noreturn]] void Fail(const PtyProcess& p, const std::string& what) {
  throw BenchError(p.name + " " + what + "; last bytes it wrote: \"" + Printable(p.received) +
                   "\"");
}

int64_t Start(PtyProcess& p, const std::vector<std::string>& argv, const std::string& dir) {
  int slave = -1;
  OpenPty(p, slave);
  return Spawn(p, slave, argv, dir);
}

void Drain(PtyProcess& p) {
  char buffer[4096];
  while (!p.hungUp) {
    const ssize_t count = read(p.master, buffer, sizeof buffer);
    if (count > 0) {
      p.received.append(buffer, static_cast<size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && errno == EAGAIN) {
      return;
    } else {
      // A read returning 0, or any error other than EINTR or EAGAIN, also lands here, and no
      // further read is tried.
      p.hungUp = true;  // EIO: every slave descriptor is closed
    }
  }
}

void WriteAll(PtyProcess& p, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = write(p.master, bytes.data() + sent, bytes.size() - sent);
    if (count > 0) {
      sent += static_cast<size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd out{p.master, POLLOUT, 0};
      // When the master is full, this waits up to 10 ms for room and then retries.
      poll(&out, 1, 10);
    } else {
      Fail(p, Errno("could not be written to"));
    }
  }
}

bool TakeIfSeen(PtyProcess& p, const std::string& text, bool ignoreEscapes) {
  const std::string& seen = ignoreEscapes ? WithoutEscapes(p.received) : p.received;
  if (seen.find(text) == std::string::npos)
    return false;
  // The whole buffer is cleared, including bytes that arrived after the match.
  p.received.clear();
  return true;
}

int64_t WaitReadable(PtyProcess& p) {
  pollfd in{p.master, POLLIN, 0};
  const int ready = poll(&in, 1, static_cast<int>(kStepTimeoutNs / 1'000'000));
  const int64_t now = NowNs();
  if (ready <= 0)
    Fail(p, "wrote nothing within 10 s");
  return now;
}

void WaitFor(PtyProcess& p, const std::string& text, bool ignoreEscapes) {
  const int64_t deadline = NowNs() + kStepTimeoutNs;
  for (;;) {
    Drain(p);
    if (TakeIfSeen(p, text, ignoreEscapes))
      return;
    if (p.hungUp)
      Fail(p, "hung up before showing \"" + Printable(text) + "\"");
    const int64_t left = deadline - NowNs();
    if (left <= 0)
      Fail(p, "did not show \"" + Printable(text) + "\" within 10 s");
    pollfd in{p.master, POLLIN, 0};
    // The + 1 keeps the timeout above 0 when less than 1 ms is left: 0.4 ms truncates to 0 but
    // still waits 1 ms.
    poll(&in, 1, static_cast<int>(left / 1'000'000) + 1);
  }
}

void ReapAll(const std::vector<PtyProcess*>& processes) {
  // One 10 s deadline is shared by all the processes, counted from entry.
  const int64_t deadline = NowNs() + kStepTimeoutNs;
  for (;;) {
    std::vector<pollfd> open;
    for (PtyProcess* p : processes) {
      if (p->reaped)
        continue;
      Drain(*p);
      int status = 0;
      // WNOHANG keeps this from blocking on one child while others still need draining.
      if (wait4(p->pid, &status, WNOHANG, &p->usage) == p->pid) {
        p->reaped = true;
        liveChildren.erase(std::find(liveChildren.begin(), liveChildren.end(), p->pid));
        close(p->master);
        continue;
      }
      if (NowNs() > deadline)
        Fail(*p, "did not end within 10 s");
      // A hung-up master is given fd -1, which poll ignores, so it no longer wakes the loop.
      open.push_back({p->hungUp ? -1 : p->master, POLLIN, 0});
    }
    if (open.empty())
      return;
    poll(open.data(), open.size(), 2);
  }
}

void KillAll() {
  for (pid_t pid : liveChildren) kill(pid, SIGKILL);
  for (pid_t pid : liveChildren) waitpid(pid, nullptr, 0);
  liveChildren.clear();
}

void TrackChild(pid_t pid) {
  liveChildren.push_back(pid);
}

void ForgetChild(pid_t pid) {
  liveChildren.erase(std::find(liveChildren.begin(), liveChildren.end(), pid));
}

}  // namespace talvo::bench
