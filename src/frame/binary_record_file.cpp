#include "frame/binary_record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frame/lock_wait.h"
#include "platform/call_end.h"
#include "platform/locked_file.h"

namespace talvo {

namespace {

constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kPathFileAccessError = 75;
constexpr mode_t kNewFileMode = 0644;

[[noreturn]] void Raise(int number, int location) {
  throw RunTimeError{number, location};
}

// An open descriptor that is closed on every way out.
class OpenFile {
 public:
  // Only a regular file: a FIFO or a device in a record file's place is never waited on.
  OpenFile(const std::string& path, int flags, int location)
      : fd_(open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, kNewFileMode)), location_(location) {
    if (fd_ < 0)
      Raise(ErrorNumberFromErrno(errno), location);
    struct stat status;
    int number = 0;
    if (fstat(fd_, &status) != 0)
      number = ErrorNumberFromErrno(errno);
    else if (!S_ISREG(status.st_mode))
      number = kPathFileAccessError;
    if (number != 0) {
      close(fd_);
      Raise(number, location);
    }
  }
  ~OpenFile() { close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  [[noreturn]] void Fail() const { Raise(ErrorNumberFromErrno(errno), location_); }

  off_t Size() const {
    struct stat status;
    if (fstat(fd_, &status) != 0)
      Fail();
    return status.st_size;
  }

  // Waits for a write lock on the range (length 0: to the end of the file, however long);
  // the lock goes with the descriptor. The BBS's other nodes hold such locks for moments: a
  // lock not had in time, or a wait cut short by a signal, is a run-time error.
  void LockForWriting(off_t offset, off_t length) const {
    const LockResult locked = LockFileRange(fd_, offset, length, SignalledLockWait());
    if (locked == LockResult::kFailed)
      Fail();
    if (locked != LockResult::kLocked)
      Raise(kLockedByAnotherErrorNumber, location_);
  }

  // The bytes read at the offset, fewer only where the file ends.
  std::string ReadAt(off_t offset, size_t count) const {
    std::string bytes(count, '\0');
    size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd_, bytes.data() + done, count - done, offset + done);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        Fail();
      if (got == 0)
        break;
      done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
  }

  void WriteAt(off_t offset, const std::string& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + done);
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0) {
        if (written == 0)
          errno = EIO;
        Fail();
      }
      done += static_cast<size_t>(written);
    }
    if (fsync(fd_) != 0)
      Fail();
  }

 private:
  int fd_;
  int location_;
};

}  // namespace

std::string ReadRecord(const std::string& path, int recordNumber, size_t recordSize, int location) {
  const OpenFile file(path, O_RDONLY, location);
  if (recordNumber < 1)
    Raise(kBadRecordNumber, location);
  const off_t offset = static_cast<off_t>(recordNumber - 1) * static_cast<off_t>(recordSize);
  if (offset >= file.Size())
    Raise(kBadRecordNumber, location);
  std::string record = file.ReadAt(offset, recordSize);
  if (record.size() != recordSize)
    Raise(kInputPastEnd, location);
  return record;
}

void WriteInPlace(const std::string& path, size_t offset, const std::string& bytes, int location) {
  const OpenFile file(path, O_WRONLY, location);
  const off_t at = static_cast<off_t>(offset);
  file.LockForWriting(at, static_cast<off_t>(bytes.size()));
  file.WriteAt(at, bytes);
}

void AppendRecords(const std::string& path, size_t recordSize, const std::string& records,
                   int location) {
  const OpenFile file(path, O_WRONLY | O_CREAT, location);
  file.LockForWriting(0, 0);
  const off_t size = static_cast<off_t>(recordSize);
  file.WriteAt(file.Size() / size * size, records);
}

}  // namespace talvo
