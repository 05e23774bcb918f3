#include "platform/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/call_end.h"

namespace talvo {

namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kPathFileAccessError = 75;

[[noreturn]] void RaiseErrno(int err, int location) {
  throw RunTimeError{ErrorNumberFromErrno(err), location};
}

// A descriptor that is closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The file a path ends at, symbolic links followed; the path itself when there is no file
// there yet (the new file is made under that name).
std::string RealFile(const std::string& path, int location) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved))
    return resolved;
  if (errno != ENOENT)
    RaiseErrno(errno, location);
  return path;
}

// The replaced file's owner, group and mode; a new file gets the door's own and 0644.
struct Keep {
  bool exists = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = kNewFileMode;
};

Keep WhatToKeep(const std::string& path, int location) {
  Keep keep;
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT)
      RaiseErrno(errno, location);
    return keep;
  }
  keep.exists = true;
  keep.owner = status.st_uid;
  keep.group = status.st_gid;
  keep.mode = status.st_mode & 07777;
  return keep;
}

// Writes the temporary file whole, puts it on disk and gives it the owner and mode; 0 or
// the errno. The owner comes first: a change of owner clears the set-id bits of the mode.
int FillTemporary(int fd, const std::string& bytes, const Keep& keep) {
  int err = 0;
  if (!WriteAll(fd, bytes) || fsync(fd) != 0)
    err = errno;
  else if (keep.exists && fchown(fd, keep.owner, keep.group) != 0)
    err = errno;
  else if (fchmod(fd, keep.mode) != 0)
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

// Opens a plain file; anything else at the path (a FIFO, a device) is a path/file access
// error. Without O_NONBLOCK, opening a FIFO would wait for another end that may never come.
int OpenPlainFile(const std::string& path, int flags, int location) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    RaiseErrno(errno, location);
  struct stat status;
  if (fstat(fd, &status) != 0) {
    const int err = errno;
    close(fd);
    RaiseErrno(err, location);
  }
  if (!S_ISREG(status.st_mode)) {
    close(fd);
    throw RunTimeError{kPathFileAccessError, location};
  }
  return fd;
}

// The bytes over the file's old ones, the rest cut off, flushed to disk.
void WriteInPlace(const std::string& path, const std::string& bytes, int location) {
  const Descriptor file(OpenPlainFile(path, O_WRONLY, location));
  if (!WriteAll(file.get(), bytes) ||
      ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 || fsync(file.get()) != 0)
    RaiseErrno(errno, location);
}

bool MayNotCreateOrChown(int err) {
  return err == EACCES || err == EPERM;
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
  const Descriptor file(OpenPlainFile(path, O_RDONLY, location));
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      RaiseErrno(errno, location);
    if (got == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(got));
    // The size fstat gave may be out of date (a file still growing); the bytes decide.
    if (bytes.size() > kLargestFileReadWhole)
      throw RunTimeError{kPathFileAccessError, location};
  }
  return bytes;
}

void ReplaceFile(const std::string& path, const std::string& bytes, int location) {
  const std::string real = RealFile(path, location);
  const Keep keep = WhatToKeep(real, location);
  const size_t nameStart = real.rfind('/') + 1;  // 0 when the path has no directory
  const std::string directory = real.substr(0, nameStart);
  std::string temporary = directory + "." + real.substr(nameStart) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    if (keep.exists && MayNotCreateOrChown(errno))
      return WriteInPlace(real, bytes, location);
    RaiseErrno(errno, location);
  }
  int err = FillTemporary(fd, bytes, keep);
  if (err == 0 && rename(temporary.c_str(), real.c_str()) != 0)
    err = errno;
  if (err != 0) {
    unlink(temporary.c_str());
    if (keep.exists && MayNotCreateOrChown(err))
      return WriteInPlace(real, bytes, location);
    RaiseErrno(err, location);
  }
  SyncDirectory(directory.empty() ? "." : directory);
}

}  // namespace talvo
