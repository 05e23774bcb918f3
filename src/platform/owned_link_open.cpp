/*
 * Opens a path with O_NOFOLLOW; when that fails with ELOOP, the final component is checked to be a
 * symbolic link whose owner passes LinkMayBeFollowed, its target is read and resolved against the
 * link's directory, and the open is tried again on that, up to kMostLinks times.
 */
#include "platform/owned_link_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace talvo {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  // A path such as "/x" has its slash at index 0, so its directory is the root rather than an
  // empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool LinkMayBeFollowed(const std::string& link, const struct stat& linkInfo) {
  if (linkInfo.st_uid == geteuid())
    return true;
  struct stat directoryInfo {};
  return stat(DirectoryOf(link).c_str(), &directoryInfo) == 0 &&
         directoryInfo.st_uid == linkInfo.st_uid;
}

// Where the link points, a relative target taken from the link's own directory.
bool LinkTarget(const std::string& link, const struct stat& linkInfo, std::string& target) {
  // One byte past the length lstat reported, so a target that fills the buffer shows the link has
  // grown instead of being silently cut short.
  std::vector<char> bytes(static_cast<size_t>(linkInfo.st_size) + 1);
  const ssize_t length = readlink(link.c_str(), bytes.data(), bytes.size());
  if (length < 0)
    return false;
  if (static_cast<size_t>(length) >= bytes.size()) {
    // The link changed since it was looked at.
    errno = EACCES;
    return false;
  }
  target.assign(bytes.data(), static_cast<size_t>(length));
  if (!target.empty() && target[0] != '/')
    target = DirectoryOf(link) + "/" + target;
  return true;
}

}  // namespace

int OpenRefusingForeignLinks(const std::string& path, int flags, mode_t mode) {
  std::string current = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    const int fd = open(current.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only ELOOP can mean the last component was a symbolic link; success and every other failure
    // go back to the caller unchanged.
    if (fd >= 0 || errno != ELOOP)
      return fd;
    struct stat linkInfo {};
    if (lstat(current.c_str(), &linkInfo) != 0)
      return -1;
    if (!S_ISLNK(linkInfo.st_mode)) {
      errno = ELOOP;
      return -1;
    }
    if (!LinkMayBeFollowed(current, linkInfo)) {
      errno = EACCES;
      return -1;
    }
    std::string target;
    if (!LinkTarget(current, linkInfo, target))
      return -1;
    current = target;
  }
  errno = ELOOP;
  return -1;
}

}  // namespace talvo
