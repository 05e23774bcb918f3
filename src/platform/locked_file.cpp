#include "platform/locked_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/call_end.h"
#include "platform/file_io.h"
#include "platform/owned_link_open.h"

namespace talvo {

namespace {

// Location numbers of the append's steps, for the error file.
constexpr int kOpenStep = 100;
constexpr int kLockStep = 101;
constexpr int kWriteStep = 102;
constexpr int kUnlockStep = 103;
constexpr int kCloseStep = 104;
constexpr int kNarrowStep = 105;

// How often a lock held elsewhere is tried again.
constexpr int kRetryMs = 100;

constexpr mode_t kGroupAndOthers = 077;

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Waits one retry interval, or less when a watched descriptor turns ready. A descriptor
// that turned ready without making stop() true is not watched again, so the wait cannot spin.
void WaitToRetry(int& wakeFd, int& hangUpFd, int timeoutMs) {
  pollfd watched[2];
  nfds_t count = 0;
  if (wakeFd >= 0)
    watched[count++] = pollfd{wakeFd, POLLIN, 0};
  if (hangUpFd >= 0)
    watched[count++] = pollfd{hangUpFd, 0, 0};
  if (poll(watched, count, std::min(kRetryMs, timeoutMs)) <= 0)
    return;
  for (nfds_t i = 0; i < count; ++i) {
    if (watched[i].revents == 0)
      continue;
    if (watched[i].fd == wakeFd)
      wakeFd = -1;
    else
      hangUpFd = -1;
  }
}

bool Stopped(const LockWait& wait) {
  return wait.stop && wait.stop();
}

// Narrows an existing file to its owner; a file that cannot be narrowed is refused.
bool MakeOwnerOnly(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return false;
  if ((info.st_mode & kGroupAndOthers) == 0)
    return true;
  return fchmod(fd, info.st_mode & ~kGroupAndOthers & 07777) == 0;
}

// Writes the bytes at the end and puts them on disk; on any failure the file is cut back
// to its length before, and errno is the failure's.
bool AppendWhole(int fd, const std::string& bytes) {
  struct stat before {};
  if (fstat(fd, &before) != 0)
    return false;
  if (WriteAll(fd, bytes) && fsync(fd) == 0)
    return true;
  const int err = errno;
  (void)!ftruncate(fd, before.st_size);
  errno = err;
  return false;
}

}  // namespace

LockResult LockFileRange(int fd, off_t start, off_t length, const LockWait& wait) {
  struct flock region {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  region.l_start = start;
  region.l_len = length;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait.timeoutMs);
  int wakeFd = wait.wakeFd;
  int hangUpFd = wait.hangUpFd;
  while (true) {
    if (fcntl(fd, F_SETLK, &region) == 0)
      return LockResult::kLocked;
    if (errno != EACCES && errno != EAGAIN && errno != EINTR)
      return LockResult::kFailed;
    if (Stopped(wait))
      return LockResult::kStopped;
    const int left = MillisecondsUntil(deadline);
    if (left == 0)
      return LockResult::kTimedOut;
    WaitToRetry(wakeFd, hangUpFd, left);
  }
}

bool UnlockWholeFile(int fd) {
  struct flock region {};
  region.l_type = F_UNLCK;
  region.l_whence = SEEK_SET;
  return fcntl(fd, F_SETLK, &region) == 0;
}

void RaiseForLockResult(LockResult result, int step) {
  if (result == LockResult::kStopped)
    throw LockWaitStopped{step};
  if (result == LockResult::kTimedOut)
    throw RunTimeError{kLockedByAnotherErrorNumber, step};
  RaiseFromErrno(step);
}

void RaiseFromErrno(int step) {
  throw RunTimeError{ErrorNumberFromErrno(errno), step};
}

void CloseAndRaise(int fd, int step) {
  const int err = errno;
  close(fd);
  throw RunTimeError{ErrorNumberFromErrno(err), step};
}

int OpenLockedFile(const std::string& path, int flags, const LockWait& wait, int openStep,
                   int lockStep) {
  const int fd = OpenRefusingForeignLinks(path, flags | O_CREAT, kOwnerOnlyMode);
  if (fd < 0)
    RaiseFromErrno(openStep);
  const LockResult locked = LockFileRange(fd, 0, 0, wait);
  if (locked != LockResult::kLocked) {
    const int err = errno;
    close(fd);
    errno = err;
    RaiseForLockResult(locked, lockStep);
  }
  return fd;
}

void AppendRecord(const std::string& path, const std::string& bytes, const LockWait& wait,
                  FileAccess access) {
  const int fd = OpenLockedFile(path, O_WRONLY | O_APPEND, wait, kOpenStep, kLockStep);
  if (access == FileAccess::kOwnerOnly && !MakeOwnerOnly(fd))
    CloseAndRaise(fd, kNarrowStep);
  if (!AppendWhole(fd, bytes))
    CloseAndRaise(fd, kWriteStep);
  if (!UnlockWholeFile(fd))
    CloseAndRaise(fd, kUnlockStep);
  if (close(fd) != 0)
    RaiseFromErrno(kCloseStep);
}

}  // namespace talvo
