#include "platform/os.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace talvo {

// Linux offers everything the door asked of DOS 3, so it reports a version above it.
OsVersion PosixOs::Version() {
  return OsVersion{7, 0};
}

int PosixOs::Run(const std::vector<std::string>& argv) {
  if (argv.empty())
    return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0)
    return -1;
  if (pid == 0) {
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace talvo
