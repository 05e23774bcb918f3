#pragma once

#include <cstddef>
#include <string>

namespace talvo {

// The longest file the door reads whole: far above any drop file or configuration file a
// BBS writes (a few KiB), far below what would strain memory.
constexpr size_t kLargestFileReadWhole = 64 * 1024;

// Writes every byte at fd's position (or its end, for O_APPEND), going on after short writes
// and interruptions. False (errno set) when a write fails.
bool WriteAll(int fd, const std::string& bytes);

// A whole file's bytes. Only a regular file of at most kLargestFileReadWhole bytes is read:
// a FIFO, a device or a directory is never waited on or read from. A file that cannot be
// read raises RunTimeError (errno mapped) at the given location; one that is not a regular
// file, or is longer, raises error 75 (Path/File access error) there.
std::string ReadWholeFile(const std::string& path, int location);

// Replaces a file's contents. A symbolic link is followed, so the file it names gets the
// bytes and the link stays. Normally a crash or a full disk leaves the old file whole: a
// temporary file beside the real one, written, flushed to disk, given the old file's owner,
// group and mode, and renamed over it. Where the door may not create a file in that
// directory, or may not give the new file the old one's owner, the file is written in place
// instead (whole, cut to its new length and flushed), which keeps its owner and mode.
// Failures raise RunTimeError (errno mapped) at the given location.
void ReplaceFile(const std::string& path, const std::string& bytes, int location);

}  // namespace talvo
