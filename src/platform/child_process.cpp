#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace talvo {

namespace {

constexpr int kCannotRun = 127;
// How long a child asked to stop may take to say so on the line (a transfer program's
// cancel) before it is killed.
constexpr int kStopGraceMilliseconds = 300;
// Without a process descriptor (kernels before 5.3) the end of the child is looked for this
// often.
constexpr int kLookAgainMilliseconds = 100;

// A blocking descriptor for the child; the flags to put back afterwards, or -1.
int MakeBlocking(int fd) {
  if (fd < 0)
    return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0)
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return flags;
}

void PutBackFlags(int fd, int flags) {
  if (fd >= 0 && flags >= 0)
    fcntl(fd, F_SETFL, flags);
}

// Only async-signal-safe calls from here on: the child of a possibly threaded parent.
[[noreturn]] void BecomeChild(char* const* args, const ChildStdio& stdio) {
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull < 0)
    _exit(kCannotRun);
  // Lifted above the standard three first, so that handing over cannot overwrite a source.
  const int input = fcntl(stdio.input >= 0 ? stdio.input : devNull, F_DUPFD, 3);
  const int output = fcntl(stdio.output >= 0 ? stdio.output : devNull, F_DUPFD, 3);
  if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(devNull, 2) < 0)
    _exit(kCannotRun);
  // The door's own signal handling is not the child's.
  for (int signalNumber :
       {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD})
    signal(signalNumber, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execvp(args[0], args);
  _exit(kCannotRun);
}

// A descriptor that turns readable when the child ends; -1 where the kernel has none.
int ProcessFd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

enum class ChildState { kRunning, kEnded, kLost };

ChildState Look(pid_t pid, int& status) {
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid)
      return ChildState::kEnded;
    if (ended == 0)
      return ChildState::kRunning;
    if (errno != EINTR)
      return ChildState::kLost;
  }
}

// Sleeps until the child may have ended, a stop may have come, or the time is up (-1: no
// limit).
void AwaitChange(int processFd, int wakeFd, int milliseconds) {
  pollfd polled[2] = {{processFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  if (processFd < 0 && (milliseconds < 0 || milliseconds > kLookAgainMilliseconds))
    milliseconds = kLookAgainMilliseconds;
  poll(polled, 2, milliseconds);
}

// Waits for the child's end; a requested stop ends it, gently first. False when the wait
// failed.
bool WaitForChild(pid_t pid, const ChildStop& stop, int& status) {
  using Steady = std::chrono::steady_clock;
  const int processFd = ProcessFd(pid);
  bool stopping = false;
  Steady::time_point killAt{};
  ChildState state;
  while ((state = Look(pid, status)) == ChildState::kRunning) {
    if (!stopping && stop.requested && stop.requested()) {
      stopping = true;
      kill(pid, SIGTERM);
      killAt = Steady::now() + std::chrono::milliseconds(kStopGraceMilliseconds);
    }
    if (!stopping) {
      AwaitChange(processFd, stop.requested ? stop.wakeFd : -1, -1);
      continue;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Steady::now()).count();
    if (left <= 0)
      kill(pid, SIGKILL);
    AwaitChange(processFd, -1, left <= 0 ? kLookAgainMilliseconds : static_cast<int>(left));
  }
  if (processFd >= 0)
    close(processFd);
  return state == ChildState::kEnded;
}

}  // namespace

int RunChild(const std::vector<std::string>& argv, const ChildStdio& stdio, const ChildStop& stop) {
  if (argv.empty())
    return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  const int inputFlags = MakeBlocking(stdio.input);
  const int outputFlags = MakeBlocking(stdio.output);
  const pid_t pid = fork();
  if (pid == 0)
    BecomeChild(args.data(), stdio);
  int status = 0;
  const bool waited = pid > 0 && WaitForChild(pid, stop, status);
  PutBackFlags(stdio.output, outputFlags);
  PutBackFlags(stdio.input, inputFlags);
  if (!waited)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace talvo
