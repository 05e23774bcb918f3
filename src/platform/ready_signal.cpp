/*
 * Wraps a nonblocking eventfd: Set(true) adds one to its counter, making it readable, and
 * Set(false) reads the counter back to zero.
 */
#include "platform/ready_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace talvo {

ReadySignal::ReadySignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ReadySignal::~ReadySignal() {
  if (fd_ >= 0)
    close(fd_);
}

void ReadySignal::Set(bool ready) {
  if (ready) {
    const uint64_t one = 1;
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  } else {
    uint64_t count = 0;
    while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace talvo
