#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace talvo {

// Owner-only permissions for the files the door creates beside itself.
constexpr unsigned kOwnerOnlyMode = 0600;

// How long a lock held by another process is waited for, retried meanwhile.
constexpr int kLockWaitMs = 10000;

// A lock wait: bounded, and cut short when the call is ending.
struct LockWait {
  // Readable when something may have made stop() true (a signal came); -1 for none.
  int wakeFd = -1;
  // A descriptor whose hang-up (the caller's line) is looked at at once; -1 for none.
  int hangUpFd = -1;
  // True when the call is ending and the lock is no longer worth waiting for.
  std::function<bool()> stop;
  int timeoutMs = kLockWaitMs;
};

enum class LockResult { kLocked, kStopped, kTimedOut, kFailed };

// Takes an exclusive lock on a range of fd's file (length 0: to its end, however long),
// waiting as the LockWait says. kFailed leaves errno set.
LockResult LockFileRange(int fd, off_t start, off_t length, const LockWait& wait);
// Releases every lock of this process on fd's file. False (errno set) when it fails.
bool UnlockWholeFile(int fd);

// A lock wait given up because the call is ending; the location of the step that waited.
struct LockWaitStopped {
  int line = 0;
};

// The error number of a lock that could not be had in time: what DOS answered for a region
// another program held.
constexpr int kLockedByAnotherErrorNumber = 70;

// Raises what a lock wait that did not end in kLocked means at a step: LockWaitStopped, or
// the run-time error of a lock not had in time or of the failure.
[[noreturn]] void RaiseForLockResult(LockResult result, int step);

// Closes fd and raises the run-time error of the step that failed, keeping that step's errno.
[[noreturn]] void CloseAndRaise(int fd, int step);

// Raises the run-time error of errno at a step.
[[noreturn]] void RaiseFromErrno(int step);

// Opens a file of the door's directory with flags (created owner-only, following no symbolic
// link another user owns) and takes an exclusive lock on the whole of it, waiting as the
// LockWait says. Failures raise at openStep or lockStep, the descriptor closed.
int OpenLockedFile(const std::string& path, int flags, const LockWait& wait, int openStep,
                   int lockStep);

// Who may read the file an append goes to.
enum class FileAccess {
  kAsFound,    // an existing file keeps its permissions; a new one is owner-only
  kOwnerOnly,  // an existing file is narrowed to its owner first (card data)
};

// Appends bytes to a file as one whole piece under an exclusive lock, creating the file
// readable by its owner only and following no symbolic link another user owns. The bytes
// are on disk, or the file is cut back to where it ended: a record is whole or absent.
// Failures raise a RunTimeError; a wait cut short raises LockWaitStopped.
void AppendRecord(const std::string& path, const std::string& bytes, const LockWait& wait = {},
                  FileAccess access = FileAccess::kAsFound);

}  // namespace talvo
