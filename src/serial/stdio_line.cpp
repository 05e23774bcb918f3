/*
 * Opens the BBS's standard input and output as a line after checking their access modes. A
 * terminal is put into raw mode through terminal_ until ClosePort. CloseConnection shuts down
 * sockets but never closes the descriptors.
 */
#include "serial/stdio_line.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>

namespace talvo {

namespace {

bool OpenFor(int fd, int unwantedMode) {
  const int flags = fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != unwantedMode;
}

void ShutDownSocket(int fd) {
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode))
    shutdown(fd, SHUT_RDWR);
}

}  // namespace

StdioLine::StdioLine(int inputFd, int outputFd)
    : connectionIn_(inputFd), connectionOut_(outputFd) {}

StdioLine::~StdioLine() {
  ClosePort();
}

int StdioLine::OpenPort(int, int, bool) {
  ClosePort();
  // Only a descriptor open for writing alone counts as unusable input, so O_RDWR passes on either
  // side.
  if (!OpenFor(connectionIn_, O_WRONLY) || !OpenFor(connectionOut_, O_RDONLY))
    return 0;
  termios found{};
  // tcgetattr succeeds only on a terminal, so a socket or pipe is attached with its modes
  // untouched.
  if (tcgetattr(connectionIn_, &found) == 0)
    terminal_.Hold(connectionIn_, RawModes(found), found);
  Attach(connectionIn_, connectionOut_);
  return kFossilSignature;
}

void StdioLine::ClosePort() {
  terminal_.Release();
  Detach();
}

void StdioLine::CloseConnection() {
  ClosePort();
  ShutDownSocket(connectionIn_);
  // When both ends are one socket it is shut down only once.
  if (connectionOut_ != connectionIn_)
    ShutDownSocket(connectionOut_);
}

}  // namespace talvo
