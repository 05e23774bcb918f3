#pragma once

#include <string>

namespace talvo {

// Writes every byte at fd's position (or its end, for O_APPEND), going on after short writes
// and interruptions. False (errno set) when a write fails.
bool WriteAll(int fd, const std::string& bytes);

// A whole file's bytes; a file that cannot be read raises RunTimeError (errno mapped) at
// the given location.
std::string ReadWholeFile(const std::string& path, int location);

// Replaces a file's contents so that a crash or a full disk leaves the old file whole: a
// temporary file in the same directory, written, flushed to disk, given the old file's mode
// and renamed over it. Failures raise RunTimeError (errno mapped) at the given location.
void ReplaceFile(const std::string& path, const std::string& bytes, int location);

}  // namespace talvo
