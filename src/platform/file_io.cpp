#include "platform/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/call_end.h"

namespace talvo {

namespace {

constexpr mode_t kNewFileMode = 0644;

[[noreturn]] void RaiseErrno(int err, int location) {
  throw RunTimeError{ErrorNumberFromErrno(err), location};
}

mode_t ModeToKeep(const std::string& path, int location) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0)
    return status.st_mode & 07777;
  if (errno != ENOENT)
    RaiseErrno(errno, location);
  return kNewFileMode;
}

// Writes the temporary file whole, puts it on disk and gives it the mode; 0 or the errno.
int FillTemporary(int fd, const std::string& bytes, mode_t mode) {
  int err = 0;
  if (!WriteAll(fd, bytes) || fsync(fd) != 0 || fchmod(fd, mode) != 0)
    err = errno;
  if (close(fd) != 0 && err == 0)
    err = errno;
  return err;
}

// The rename is only sure to survive a crash once the directory itself is on disk; a file
// system that cannot sync a directory has still replaced the file, so that is no failure.
void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      if (written == 0)
        errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

std::string ReadWholeFile(const std::string& path, int location) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    RaiseErrno(errno, location);
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      const int err = errno;
      close(fd);
      RaiseErrno(err, location);
    }
    if (got == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

void ReplaceFile(const std::string& path, const std::string& bytes, int location) {
  const mode_t mode = ModeToKeep(path, location);
  const size_t nameStart = path.rfind('/') + 1;  // 0 when the path has no directory
  const std::string directory = path.substr(0, nameStart);
  std::string temporary = directory + "." + path.substr(nameStart) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    RaiseErrno(errno, location);
  int err = FillTemporary(fd, bytes, mode);
  if (err == 0 && rename(temporary.c_str(), path.c_str()) != 0)
    err = errno;
  if (err != 0) {
    unlink(temporary.c_str());
    RaiseErrno(err, location);
  }
  SyncDirectory(directory.empty() ? "." : directory);
}

}  // namespace talvo
