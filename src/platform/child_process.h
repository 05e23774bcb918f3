#pragma once

#include <string>
#include <vector>

namespace talvo {

// The descriptors a child takes as its standard input and output; -1 gives it /dev/null.
struct ChildStdio {
  int input = -1;
  int output = -1;
};

// What cuts the wait for a child short: a descriptor that turns readable when the wait may
// have to end, and the question whether it must.
struct ChildStop {
  int wakeFd = -1;
  bool (*requested)() = nullptr;
};

// Runs a program found on the search path with an argument vector (never through a shell)
// and waits for it to end. Its standard error goes to /dev/null, so nothing it reports reaches
// the caller's line or the sysop's screen. The descriptors are handed over blocking and are
// put back as they were afterwards. Once stop is requested the child is sent SIGTERM, and
// SIGKILL if it has not ended a moment later. Returns the exit status; 127 when the program
// could not be run, -1 when it could not be started or ended by a signal.
int RunChild(const std::vector<std::string>& argv, const ChildStdio& stdio,
             const ChildStop& stop = {});

}  // namespace talvo
