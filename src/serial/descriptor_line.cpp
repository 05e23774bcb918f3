#include "serial/descriptor_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "serial/line_signals.h"

namespace talvo {

namespace {

// Small enough that a write after POLLOUT does not block on a pipe (PIPE_BUF) and seldom on
// anything else, so a lost carrier or a request to end is seen between the pieces.
constexpr size_t kWritePiece = 512;
constexpr int kWriteWaitMs = 1000;
// PurgeInput reads and drops at most this many bufferfuls, so a flood cannot hold it.
constexpr int kPurgeRounds = 16;

bool IsSocket(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

void DescriptorLine::Attach(int inputFd, int outputFd) {
  inputFd_ = inputFd;
  outputFd_ = outputFd;
  outputIsSocket_ = IsSocket(outputFd);
  peerGone_ = false;
  eventRaised_ = false;
  eventPending_ = false;
}

void DescriptorLine::Detach() {
  inputFd_ = -1;
  outputFd_ = -1;
}

bool DescriptorLine::TakeCarrierEvent() {
  return std::exchange(eventPending_, false);
}

bool DescriptorLine::CharWaiting() {
  if (!Attached())
    return false;
  Watch();
  if (CarrierGone()) {
    RaiseCarrierEvent();
    return false;
  }
  return !received_.empty();
}

int DescriptorLine::ReadChar() {
  if (!Attached())
    return 0;
  if (received_.empty())
    Fill();
  if (received_.empty())
    return 0;
  const int byte = received_.front();
  received_.pop_front();
  return byte;
}

void DescriptorLine::SendString(const std::string& bytes) {
  if (!Attached())
    return;
  size_t sent = 0;
  while (sent < bytes.size() && !CarrierGone() && WaitWritable()) {
    const ssize_t written =
        WriteSome(bytes.data() + sent, std::min(bytes.size() - sent, kWritePiece));
    if (written > 0) {
      sent += static_cast<size_t>(written);
    } else if (written == 0 || (errno != EINTR && errno != EAGAIN)) {
      peerGone_ = true;  // EPIPE, EIO, ECONNRESET and the like
    }
  }
  if (CarrierGone())
    RaiseCarrierEvent();
}

void DescriptorLine::PurgeInput() {
  if (!Attached())
    return;
  for (int round = 0; round < kPurgeRounds; ++round) {
    received_.clear();
    Fill();
    if (received_.empty())
      break;
  }
  received_.clear();
}

bool DescriptorLine::CarrierLost() {
  if (!Attached())
    return false;
  Watch();
  return CarrierGone();
}

int DescriptorLine::PollFd() const {
  return inputFd_;
}

void DescriptorLine::Fill() {
  if (peerGone_)
    return;
  unsigned char piece[kReceiveBufferBytes];
  while (received_.size() < kReceiveBufferBytes) {
    // Only a descriptor that is ready is read: a shared one is never made non-blocking.
    pollfd polled{inputFd_, POLLIN, 0};
    if (poll(&polled, 1, 0) <= 0)
      return;
    if (polled.revents & POLLNVAL) {
      peerGone_ = true;
      return;
    }
    const ssize_t count = read(inputFd_, piece, kReceiveBufferBytes - received_.size());
    if (count > 0) {
      received_.insert(received_.end(), piece, piece + count);
      continue;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN))
      peerGone_ = true;  // end of file, EIO, ECONNRESET and the like
    return;
  }
}

void DescriptorLine::Watch() {
  Fill();
  if (peerGone_ || outputFd_ == inputFd_)
    return;
  pollfd polled{outputFd_, 0, 0};
  if (poll(&polled, 1, 0) > 0 && (polled.revents & (POLLERR | POLLHUP | POLLNVAL)))
    peerGone_ = true;
}

bool DescriptorLine::CarrierGone() {
  return peerGone_ || HangUpSignalled() || !ModemCarrierPresent();
}

void DescriptorLine::RaiseCarrierEvent() {
  if (eventRaised_)
    return;
  eventRaised_ = true;
  eventPending_ = true;
}

// Waits while the peer does not take bytes (a full buffer, the caller's XOFF, CTS low), but
// not past a lost carrier nor past a request to end the call. False when the bytes are not to
// be sent; a peer found gone is noted.
bool DescriptorLine::WaitWritable() {
  for (;;) {
    pollfd polled{outputFd_, POLLOUT, 0};
    const int ready = poll(&polled, 1, kWriteWaitMs);
    if (ready > 0) {
      // An error first: writing into a pipe nobody reads would raise SIGPIPE.
      const bool writable = (polled.revents & POLLOUT) && !(polled.revents & (POLLERR | POLLNVAL));
      if (!writable)
        peerGone_ = true;
      return writable;
    }
    if (ready < 0 && errno != EINTR) {
      peerGone_ = true;
      return false;
    }
    if (CarrierGone() || TerminationRequested())
      return false;
  }
}

ssize_t DescriptorLine::WriteSome(const char* bytes, size_t count) {
  // MSG_NOSIGNAL: a socket whose peer is gone answers EPIPE without raising SIGPIPE.
  if (outputIsSocket_)
    return send(outputFd_, bytes, count, MSG_NOSIGNAL);
  return write(outputFd_, bytes, count);
}

}  // namespace talvo
