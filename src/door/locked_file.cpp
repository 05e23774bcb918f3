/*
 * Appends whole records to shared files under an exclusive fcntl lock, turning each failed step
 * into a RunTimeError tagged with that step's location number. AppendRecord runs open, lock,
 * write, unlock and close in that order. Both lock helpers share one wait loop, and both raise
 * helpers carry the errno of the call that failed.
 */
#include "door/locked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/call_end.h"
#include "platform/file_io.h"

namespace talvo {

namespace {

// Location numbers of the append's steps, for the error file.
constexpr int kOpenStep = 100;
constexpr int kLockStep = 101;
constexpr int kWriteStep = 102;
constexpr int kUnlockStep = 103;
constexpr int kCloseStep = 104;

// Waits for the whole-file lock of the given type, or releases it with F_UNLCK.
bool SetWholeFileLock(int fd, short type) {
  // With l_start 0 from SEEK_SET, a zero l_len covers the whole file, including bytes appended
  // after the lock is taken.
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 0;
  while (fcntl(fd, F_SETLKW, &region) != 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

}  // namespace

bool LockWholeFile(int fd) {
  return SetWholeFileLock(fd, F_WRLCK);
}

bool UnlockWholeFile(int fd) {
  return SetWholeFileLock(fd, F_UNLCK);
}

void RaiseFromErrno(int step) {
  throw RunTimeError{ErrorNumberFromErrno(errno), step};
}

void CloseAndRaise(int fd, int step) {
  // errno is saved first because close may overwrite it.
  const int err = errno;
  close(fd);
  throw RunTimeError{ErrorNumberFromErrno(err), step};
}

void AppendRecord(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kOwnerOnlyMode);
  if (fd < 0)
    RaiseFromErrno(kOpenStep);
  if (!LockWholeFile(fd))
    CloseAndRaise(fd, kLockStep);
  if (!WriteAll(fd, bytes))
    CloseAndRaise(fd, kWriteStep);
  if (!UnlockWholeFile(fd))
    CloseAndRaise(fd, kUnlockStep);
  if (close(fd) != 0)
    RaiseFromErrno(kCloseStep);
}

}  // namespace talvo
