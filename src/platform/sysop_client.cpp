#include "platform/sysop_client.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/curses_console.h"
#include "platform/sysop_framing.h"

namespace talvo {
namespace {

int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Another user may have made the socket first, in a directory open to all: that program
// would be shown every key typed here and could ask for the sysop's shell.
bool ServedByTrustedDoor(int fd, const std::string& path) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    std::fprintf(stderr, "talvo: cannot tell who answers at %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  if (DoorMayBeTrusted(credentials.uid, geteuid()))
    return true;
  std::fprintf(stderr, "talvo: not attaching to %s: it is answered by user %u, not by this user\n",
               path.c_str(), static_cast<unsigned>(credentials.uid));
  return false;
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent <= 0)
      return false;
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

// The sysop's shell on this terminal; the door waits until it is told the sysop is back.
bool RunShellFor(int fd, CursesConsole& console) {
  console.Suspend();
  const char* shell = std::getenv("SHELL");
  const std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  // As system() does: Ctrl-C and Ctrl-\ in the shell are the shell's, not a reason for
  // this client to leave it running on its own.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction interrupt {};
  struct sigaction quit {};
  sigaction(SIGINT, &ignore, &interrupt);
  sigaction(SIGQUIT, &ignore, &quit);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &interrupt, nullptr);
  sigaction(SIGQUIT, &quit, nullptr);
  console.Resume();
  return SendAll(fd, EncodeSysopMessage(SysopMessageType::kBack, {}));
}

// Shows what the door sends; false once the door is gone or sends something unreadable.
// `heard` is set once the door has sent anything at all.
bool TakeFromDoor(int fd, SysopMessageReader& reader, CursesConsole& console, bool& heard) {
  char bytes[8192];
  ssize_t count = read(fd, bytes, sizeof bytes);
  while (count < 0 && errno == EINTR) count = read(fd, bytes, sizeof bytes);
  if (count <= 0)
    return false;
  heard = true;
  reader.Feed(bytes, static_cast<std::size_t>(count));
  SysopMessage message;
  while (true) {
    const SysopMessageReader::Result result = reader.Next(message);
    if (result == SysopMessageReader::Result::kNeedMore)
      return true;
    if (result == SysopMessageReader::Result::kMalformed)
      return false;
    if (message.type == SysopMessageType::kBell) {
      console.Bell();
    } else if (message.type == SysopMessageType::kImage) {
      const std::optional<ScreenImage> image = DecodeSysopImage(message.payload);
      if (!image)
        return false;
      console.Present(*image);
    } else if (message.type == SysopMessageType::kShell) {
      if (!RunShellFor(fd, console))
        return false;
    } else {
      return false;
    }
  }
}

// Passes the keys on; false at the detach key or when the door is gone.
bool PassKeys(int fd, CursesConsole& console) {
  for (std::string key = console.ReadKey(); !key.empty(); key = console.ReadKey()) {
    if (key.size() == 1 && key[0] == kSysopDetachKey)
      return false;
    const std::string message = EncodeSysopKey(key);
    if (!message.empty() && !SendAll(fd, message))
      return false;
  }
  return true;
}

}  // namespace

bool DoorMayBeTrusted(uid_t doorUser, uid_t ownUser) {
  return doorUser == ownUser || doorUser == 0;
}

int RunSysopClient(const std::string& path) {
  const int fd = Connect(path);
  if (fd < 0) {
    std::fprintf(stderr, "talvo: cannot attach to %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  if (!ServedByTrustedDoor(fd, path)) {
    close(fd);
    return 1;
  }
  // A door sends its screen as soon as it takes this console; one that closes without a
  // word has ended its call or taken a newer console in this one's place.
  bool turnedAway = false;
  try {
    CursesConsole console;
    const int pollFd = epoll_create1(EPOLL_CLOEXEC);
    for (int watched : {fd, console.PollFd()}) {
      struct epoll_event event {};
      event.events = EPOLLIN;
      event.data.fd = watched;
      epoll_ctl(pollFd, EPOLL_CTL_ADD, watched, &event);
    }
    SysopMessageReader reader;
    bool heard = false;
    bool attached = true;
    while (attached) {
      struct epoll_event ready[2];
      const int count = epoll_wait(pollFd, ready, 2, -1);
      if (count < 0 && errno != EINTR)
        break;
      for (int i = 0; i < count && attached; ++i) {
        const bool fromDoor = ready[i].data.fd == fd;
        attached = fromDoor ? TakeFromDoor(fd, reader, console, heard) : PassKeys(fd, console);
        turnedAway = fromDoor && !attached && !heard;
      }
    }
    close(pollFd);
  } catch (const std::runtime_error& error) {
    close(fd);
    std::fprintf(stderr, "talvo: %s\n", error.what());
    return 1;
  }
  close(fd);
  if (turnedAway) {
    std::fprintf(stderr, "talvo: the door at %s went away before showing its screen\n",
                 path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace talvo
