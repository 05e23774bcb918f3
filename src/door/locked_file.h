#pragma once

#include <string>

namespace talvo {

// Owner-only permissions for the files the door creates beside itself.
constexpr unsigned kOwnerOnlyMode = 0600;

// Waits for an exclusive lock on the whole of fd's file. False (errno set) when it fails.
bool LockWholeFile(int fd);
// Releases the lock LockWholeFile took. False (errno set) when it fails.
bool UnlockWholeFile(int fd);

// Closes fd and raises the run-time error of the step that failed, keeping that step's errno.
[[noreturn]] void CloseAndRaise(int fd, int step);

// Raises the run-time error of errno at a step.
[[noreturn]] void RaiseFromErrno(int step);

// Appends bytes to a file as one whole piece under an exclusive lock, creating the file
// readable by its owner only. Failures raise a RunTimeError.
void AppendRecord(const std::string& path, const std::string& bytes);

}  // namespace talvo
