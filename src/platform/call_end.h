#pragma once

namespace talvo {

// Thrown by the ways out of a call (the shutdown, the error trap) once their work is done;
// main catches it and ends the process with the exit code. Tests catch it too.
struct CallEnded {
  int exitCode = 0;
};

// A run-time error with the program's error number (53 file not found, 61 disk full, ...)
// and the location number of the failing step. Caught by the handler of the subsystem it
// was raised in, which passes it to the error trap.
struct RunTimeError {
  int number = 0;
  int line = 0;
};

// Maps an errno value onto the program's error numbers.
int ErrorNumberFromErrno(int err);

}  // namespace talvo
