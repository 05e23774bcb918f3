#include "platform/call_end.h"

#include <cerrno>

namespace talvo {

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return 53;  // File not found
    case ENOSPC:
    case EDQUOT:
    case EFBIG:   // beyond the size the system lets this file grow to: full all the same
      return 61;  // Disk Full
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;  // Permission denied
    case ENOTDIR:
      return 76;  // Path not found
    case ENAMETOOLONG:
      return 64;  // Bad file name
    case EEXIST:
      return 58;  // File Already Exists
    case EBADF:
      return 52;  // Bad File Number
    case ENOMEM:
      return 7;  // Out of Memory
    case EIO:
      return 57;  // Device I/O Error
    case EBUSY:
    case ENXIO:
    case ENODEV:
      return 68;  // Device unavailable
    default:
      return 75;  // Path/File access error
  }
}

}  // namespace talvo
