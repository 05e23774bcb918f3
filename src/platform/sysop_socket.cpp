#include "platform/sysop_socket.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace talvo {
namespace {

// More than a couple of whole images unsent means the client is not reading.
constexpr std::size_t kMostUnsentBytes = 4 * (kSysopHeaderSize + kSysopImagePayloadSize);

constexpr int kMostReadsAtOnce = 16;
constexpr std::size_t kMostWaitingKeys = 64;

// Where an exit or signal handler can find the socket to remove.
char listeningPath[sizeof(sockaddr_un::sun_path)];
bool removalRegistered = false;

std::runtime_error SocketError(const std::string& what, const std::string& path) {
  return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Only a leftover socket of our own may be taken over; a file or another user's socket is
// not ours to remove.
void RemoveStaleSocket(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0)
    return;
  if (!S_ISSOCK(status.st_mode) || status.st_uid != geteuid()) {
    errno = EEXIST;
    throw SocketError("cannot listen at", path);
  }
  unlink(path.c_str());
}

bool PeerIsSameUser(int fd) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  return credentials.uid == geteuid();
}

void Watch(int pollFd, int fd, int operation = EPOLL_CTL_ADD, uint32_t events = EPOLLIN) {
  struct epoll_event event {};
  event.events = events;
  event.data.fd = fd;
  epoll_ctl(pollFd, operation, fd, &event);
}

}  // namespace

void RemoveSysopSocket() {
  if (listeningPath[0] != '\0')
    unlink(listeningPath);
  listeningPath[0] = '\0';
}

SocketSysopConsole::SocketSysopConsole(const std::string& path) : path_(path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path)
    throw std::runtime_error("the sysop socket path is empty or too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  RemoveStaleSocket(path);

  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0)
    throw SocketError("cannot make a socket for", path);
  // Owner-only from the moment it exists, not just after a chmod.
  const mode_t previousMask = umask(0177);
  const int bound = bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(previousMask);
  if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(listenFd_, 2) != 0) {
    const int error = errno;
    close(listenFd_);
    if (bound == 0)
      unlink(path.c_str());
    errno = error;
    throw SocketError("cannot listen at", path);
  }
  std::memcpy(listeningPath, path.c_str(), path.size() + 1);
  if (!removalRegistered) {
    removalRegistered = true;
    std::atexit(RemoveSysopSocket);
  }

  pollFd_ = epoll_create1(EPOLL_CLOEXEC);
  Watch(pollFd_, listenFd_);
  Watch(pollFd_, waiting_.Fd());
}

SocketSysopConsole::~SocketSysopConsole() {
  DropClient();
  close(listenFd_);
  close(pollFd_);
  RemoveSysopSocket();
}

void SocketSysopConsole::AcceptWaiting() {
  while (true) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      return;
    // One sysop at a time, and only the user the door runs as.
    if (clientFd_ >= 0 || !PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    clientFd_ = fd;
    reader_ = SysopMessageReader();
    output_.clear();
    clientUpToDate_ = false;
    watchingOutput_ = false;
    Watch(pollFd_, clientFd_);
    if (latest_)
      Present(*latest_);
  }
}

bool SocketSysopConsole::ReadFromClient() {
  char bytes[512];
  bool back = false;
  // A client that writes without pause must not keep the door here; what is left stays
  // readable for the next pass.
  for (int reads = 0; reads < kMostReadsAtOnce && clientFd_ >= 0; ++reads) {
    const ssize_t count = read(clientFd_, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    if (count <= 0) {
      DropClient();
      break;
    }
    reader_.Feed(bytes, static_cast<std::size_t>(count));
    back = TakeMessages() || back;
  }
  return back;
}

bool SocketSysopConsole::TakeMessages() {
  bool back = false;
  SysopMessage message;
  while (clientFd_ >= 0) {
    const SysopMessageReader::Result result = reader_.Next(message);
    if (result == SysopMessageReader::Result::kNeedMore)
      break;
    const bool isMessage = result == SysopMessageReader::Result::kMessage;
    if (isMessage && message.type == SysopMessageType::kKey) {
      // A full keyboard buffer loses keys, as a PC's does.
      if (keys_.size() < kMostWaitingKeys)
        keys_.push_back(message.payload);
    } else if (isMessage && message.type == SysopMessageType::kBack) {
      back = true;
    } else {
      DropClient();
    }
  }
  return back;
}

void SocketSysopConsole::DropClient() {
  if (clientFd_ < 0)
    return;
  epoll_ctl(pollFd_, EPOLL_CTL_DEL, clientFd_, nullptr);
  close(clientFd_);
  clientFd_ = -1;
  output_.clear();
}

void SocketSysopConsole::Send(const std::string& bytes) {
  if (clientFd_ < 0)
    return;
  output_ += bytes;
  FlushOutput();
  if (output_.size() > kMostUnsentBytes)
    DropClient();
}

void SocketSysopConsole::FlushOutput() {
  while (clientFd_ >= 0 && !output_.empty()) {
    const ssize_t sent = send(clientFd_, output_.data(), output_.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    if (sent <= 0) {
      DropClient();
      return;
    }
    output_.erase(0, static_cast<std::size_t>(sent));
  }
  WatchClientOutput();
}

// While bytes wait for a slow client, room for them on its socket also ends the door's wait,
// so the rest goes out without waiting for the door's next errand.
void SocketSysopConsole::WatchClientOutput() {
  const bool wanted = !output_.empty();
  if (clientFd_ < 0 || wanted == watchingOutput_)
    return;
  Watch(pollFd_, clientFd_, EPOLL_CTL_MOD, wanted ? EPOLLIN | EPOLLOUT : EPOLLIN);
  watchingOutput_ = wanted;
}

void SocketSysopConsole::Present(const ScreenImage& image) {
  const bool changed =
      !latest_ || latest_->cells != image.cells || latest_->cursorRow != image.cursorRow ||
      latest_->cursorColumn != image.cursorColumn || latest_->cursorVisible != image.cursorVisible;
  if (changed)
    latest_ = image;
  FlushOutput();
  if (clientFd_ < 0 || (clientUpToDate_ && !changed))
    return;
  Send(EncodeSysopImage(image));
  clientUpToDate_ = true;
}

std::string SocketSysopConsole::ReadKey() {
  AcceptWaiting();
  if (clientFd_ >= 0)
    ReadFromClient();
  std::string key;
  if (!keys_.empty()) {
    key = std::move(keys_.front());
    keys_.pop_front();
  }
  waiting_.Set(!keys_.empty());
  return key;
}

void SocketSysopConsole::FlushKeyboard() {
  if (clientFd_ >= 0)
    ReadFromClient();
  keys_.clear();
  waiting_.Set(!keys_.empty());
}

void SocketSysopConsole::Bell() {
  Send(EncodeSysopMessage(SysopMessageType::kBell, {}));
}

void SocketSysopConsole::RunShell() {
  Send(EncodeSysopMessage(SysopMessageType::kShell, {}));
  while (clientFd_ >= 0) {
    FlushOutput();
    struct pollfd watched {
      clientFd_, static_cast<short>(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0
    };
    if (poll(&watched, 1, -1) < 0 && errno != EINTR)
      return;
    if (ReadFromClient())
      break;
  }
  waiting_.Set(!keys_.empty());
}

int SocketSysopConsole::PollFd() const {
  return pollFd_;
}

}  // namespace talvo
