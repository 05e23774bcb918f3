#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace talvo {

namespace {

constexpr int kCannotRun = 127;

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
  for (int signalNumber : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD})
    signal(signalNumber, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execvp(args[0], args);
  _exit(kCannotRun);
}

}  // namespace

int RunChild(const std::vector<std::string>& argv, const ChildStdio& stdio) {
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
  bool waited = pid > 0;
  while (waited && waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      waited = false;
  }
  PutBackFlags(stdio.output, outputFlags);
  PutBackFlags(stdio.input, inputFlags);
  if (!waited)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace talvo
