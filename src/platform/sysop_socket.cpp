#include "platform/sysop_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/sysop_socket_path.h"

namespace talvo {
namespace {

// More than a couple of whole images unsent means the client is not reading.
constexpr std::size_t kMostUnsentBytes = 4 * (kSysopHeaderSize + kSysopImagePayloadSize);

constexpr int kMostReadsAtOnce = 16;
constexpr std::size_t kMostWaitingKeys = 64;

// How long a door waits for another door that is claiming a socket in the same directory.
constexpr int kClaimAttempts = 50;
constexpr useconds_t kClaimPauseMicroseconds = 10000;

// Where an exit or signal handler can find the socket to remove, and which file it was, so
// a socket another door has made there since is left alone.
char listeningPath[sizeof(sockaddr_un::sun_path)];
dev_t listeningDevice = 0;
ino_t listeningInode = 0;
bool removalRegistered = false;

std::runtime_error SocketError(const std::string& what, const std::string& path) {
  return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path)
    throw std::runtime_error("the sysop socket path is empty or too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Doors of several nodes given one path may start together: while one looks at what is
// there and replaces it, the others in that directory wait.
class DirectoryClaim {
 public:
  explicit DirectoryClaim(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    fd_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory the door may not read goes unclaimed; bind still refuses a taken name.
    if (fd_ < 0)
      return;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0)
        return;
      usleep(kClaimPauseMicroseconds);
    }
    close(fd_);
    throw std::runtime_error("cannot listen at " + path +
                             ": its directory stays locked by another program");
  }
  ~DirectoryClaim() {
    if (fd_ >= 0)
      close(fd_);
  }
  DirectoryClaim(const DirectoryClaim&) = delete;
  DirectoryClaim& operator=(const DirectoryClaim&) = delete;

 private:
  int fd_ = -1;
};

// Without waiting: a door whose queue of connections is full is listening all the same.
bool SomeoneAnswers(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return false;
  const bool answered =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
      errno == EAGAIN;
  const int error = errno;
  close(probe);
  errno = error;
  return answered;
}

// Only a leftover socket of our own that nobody answers on any more may be replaced: a live
// door's socket, a file or another user's socket is not ours to remove.
void RemoveStaleSocket(const std::string& path, const sockaddr_un& address) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0)
    return;
  if (!S_ISSOCK(status.st_mode) || status.st_uid != geteuid())
    throw std::runtime_error("cannot listen at " + path +
                             ": something else is there (not a socket of this user)");
  if (SomeoneAnswers(address))
    throw std::runtime_error("cannot listen at " + path + ": another door is listening there");
  if (errno != ECONNREFUSED)
    throw SocketError("cannot tell whether a door is listening at", path);
  unlink(path.c_str());
}

// Unlinks the socket at `path` only while it is still the file this door made.
void RemoveIfStillThere(const char* path, dev_t device, ino_t inode) {
  struct stat status {};
  if (lstat(path, &status) == 0 && status.st_dev == device && status.st_ino == inode)
    unlink(path);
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
    RemoveIfStillThere(listeningPath, listeningDevice, listeningInode);
  listeningPath[0] = '\0';
}

SocketSysopConsole::SocketSysopConsole(std::string setting) : setting_(std::move(setting)) {
  pollFd_ = epoll_create1(EPOLL_CLOEXEC);
  Watch(pollFd_, waiting_.Fd());
}

std::string SocketSysopConsole::OfferForNode(int node) {
  struct stat status {};
  const bool isDirectory = stat(setting_.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  try {
    Listen(SysopSocketPath(setting_, node, isDirectory));
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

void SocketSysopConsole::Listen(const std::string& path) {
  if (listenFd_ >= 0)
    return;
  const sockaddr_un address = AddressOf(path);
  const DirectoryClaim claim(path);
  RemoveStaleSocket(path, address);

  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0)
    throw SocketError("cannot make a socket for", path);
  // Owner-only from the moment it exists, not just after a chmod.
  const mode_t previousMask = umask(0177);
  const int bound = bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(previousMask);
  struct stat status {};
  if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(listenFd_, 2) != 0 ||
      lstat(path.c_str(), &status) != 0) {
    const int error = errno;
    close(listenFd_);
    listenFd_ = -1;
    if (bound == 0)
      unlink(path.c_str());
    errno = error;
    throw SocketError("cannot listen at", path);
  }
  path_ = path;
  device_ = status.st_dev;
  inode_ = status.st_ino;
  std::memcpy(listeningPath, path.c_str(), path.size() + 1);
  listeningDevice = device_;
  listeningInode = inode_;
  if (!removalRegistered) {
    removalRegistered = true;
    std::atexit(RemoveSysopSocket);
  }
  Watch(pollFd_, listenFd_);
}

SocketSysopConsole::~SocketSysopConsole() {
  DropClient();
  DropWaitingClient();
  if (listenFd_ >= 0) {
    close(listenFd_);
    RemoveIfStillThere(path_.c_str(), device_, inode_);
    if (listeningDevice == device_ && listeningInode == inode_)
      listeningPath[0] = '\0';
  }
  close(pollFd_);
}

void SocketSysopConsole::AcceptWaiting() {
  while (listenFd_ >= 0) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      return;
    // Only the user the door runs as.
    if (!PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    if (clientFd_ < 0) {
      Attach(fd);
      continue;
    }
    // One sysop at a time. A console attaching while another is attached waits for that one
    // to go: after a detach the new one may arrive before the old one's end. Only its
    // going wakes the door, not its keys; the newest waits.
    DropWaitingClient();
    waitingClientFd_ = fd;
    Watch(pollFd_, waitingClientFd_, EPOLL_CTL_ADD, EPOLLRDHUP);
  }
}

void SocketSysopConsole::Attach(int fd) {
  clientFd_ = fd;
  reader_ = SysopMessageReader();
  output_.clear();
  clientUpToDate_ = false;
  watchingOutput_ = false;
  Watch(pollFd_, clientFd_);
  if (latest_)
    Present(*latest_);
}

// The waiting console gets the screen once the attached one has gone; one that has gone
// itself meanwhile is forgotten.
void SocketSysopConsole::TakeWaitingClient() {
  if (waitingClientFd_ < 0)
    return;
  struct pollfd watched {
    waitingClientFd_, POLLRDHUP, 0
  };
  if (poll(&watched, 1, 0) == 1 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
    DropWaitingClient();
    return;
  }
  if (clientFd_ >= 0)
    return;
  const int fd = waitingClientFd_;
  epoll_ctl(pollFd_, EPOLL_CTL_DEL, fd, nullptr);
  waitingClientFd_ = -1;
  Attach(fd);
}

void SocketSysopConsole::DropWaitingClient() {
  if (waitingClientFd_ < 0)
    return;
  epoll_ctl(pollFd_, EPOLL_CTL_DEL, waitingClientFd_, nullptr);
  close(waitingClientFd_);
  waitingClientFd_ = -1;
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
  TakeWaitingClient();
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
