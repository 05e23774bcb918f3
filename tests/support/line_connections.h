#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "serial/line.h"

namespace talvo::testing {

// What a BBS may hand a door as its standard input and output.
enum class ConnectionKind { kSocket, kPipes, kTerminal };

inline const char* NameOf(ConnectionKind kind) {
  switch (kind) {
    case ConnectionKind::kSocket:
      return "socket";
    case ConnectionKind::kPipes:
      return "pipes";
    case ConnectionKind::kTerminal:
      return "terminal";
  }
  return "?";
}

constexpr ConnectionKind kAllConnectionKinds[] = {ConnectionKind::kSocket, ConnectionKind::kPipes,
                                                  ConnectionKind::kTerminal};

// The door's two descriptors and the caller's side (the peer) of one connection. A terminal
// is a pseudo-terminal: the door gets the slave, the caller the master.
class Connection {
 public:
  explicit Connection(ConnectionKind kind) {
    switch (kind) {
      case ConnectionKind::kSocket: {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        lineIn_ = lineOut_ = fds[0];
        peerIn_ = peerOut_ = fds[1];
        break;
      }
      case ConnectionKind::kPipes: {
        int toLine[2];
        int fromLine[2];
        EXPECT_EQ(pipe(toLine), 0);
        EXPECT_EQ(pipe(fromLine), 0);
        lineIn_ = toLine[0];
        peerOut_ = toLine[1];
        peerIn_ = fromLine[0];
        lineOut_ = fromLine[1];
        break;
      }
      case ConnectionKind::kTerminal: {
        int master = -1;
        int slave = -1;
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        lineIn_ = lineOut_ = slave;
        peerIn_ = peerOut_ = master;
        break;
      }
    }
  }
  ~Connection() {
    ClosePeer();
    CloseOnce(lineIn_);
    CloseOnce(lineOut_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int LineIn() const { return lineIn_; }
  int LineOut() const { return lineOut_; }
  int PeerIn() const { return peerIn_; }

  // The caller hangs up.
  void ClosePeer() {
    CloseOnce(peerIn_);
    CloseOnce(peerOut_);
  }

  void PeerWrites(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(peerOut_, bytes.data() + done, bytes.size() - done);
      ASSERT_GT(n, 0) << std::strerror(errno);
      done += static_cast<size_t>(n);
    }
  }

  // What the caller received: count bytes, or fewer when nothing more came within a second.
  std::string PeerReads(size_t count) {
    std::string got;
    while (got.size() < count) {
      pollfd polled{peerIn_, POLLIN, 0};
      if (poll(&polled, 1, 1000) <= 0)
        break;
      char piece[4096];
      const ssize_t n = read(peerIn_, piece, std::min(sizeof piece, count - got.size()));
      if (n <= 0)
        break;
      got.append(piece, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  // The descriptors may be one and the same; each is closed once.
  void CloseOnce(int& fd) {
    if (fd < 0)
      return;
    const int closing = fd;
    close(closing);
    for (int* other : {&lineIn_, &lineOut_, &peerIn_, &peerOut_}) {
      if (*other == closing)
        *other = -1;
    }
  }

  int lineIn_ = -1;
  int lineOut_ = -1;
  int peerIn_ = -1;
  int peerOut_ = -1;
};

// Bytes the line received: count of them, or fewer when nothing more came within a second.
inline std::string LineReceives(Line& line, size_t count) {
  std::string got;
  auto lastArrival = std::chrono::steady_clock::now();
  while (got.size() < count &&
         std::chrono::steady_clock::now() - lastArrival < std::chrono::seconds(1)) {
    if (line.CharWaiting()) {
      got += static_cast<char>(line.ReadChar());
      lastArrival = std::chrono::steady_clock::now();
      continue;
    }
    pollfd polled{line.PollFd(), POLLIN, 0};
    poll(&polled, 1, 50);
  }
  return got;
}

// Waits up to a second for the line's descriptor to have something to read.
inline void AwaitInput(const Line& line) {
  pollfd polled{line.PollFd(), POLLIN, 0};
  poll(&polled, 1, 1000);
}

// Waits up to a second until the kernel holds count bytes for fd to read, so a test can tell
// what the line will find there.
inline void AwaitKernelBytes(int fd, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int held = 0;
  while ((ioctl(fd, FIONREAD, &held) != 0 || held < count) &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
}

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

inline termios ModesOf(int fd) {
  termios modes{};
  EXPECT_EQ(tcgetattr(fd, &modes), 0);
  return modes;
}

}  // namespace talvo::testing
