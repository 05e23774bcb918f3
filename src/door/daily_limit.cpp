/*
 * Counts attempts per caller in talvo.usr and turns away callers who have reached the sysop's
 * limit. CountAttempt opens the file locked, and CountLocked reads every whole 27-byte record and
 * either raises the caller's count in place or appends a new record. The lock is dropped before
 * the file is closed, and each failing step raises with its own location number.
 */
#include "door/daily_limit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "door/menu.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "frame/lock_wait.h"
#include "frame/press_enter.h"
#include "platform/file_io.h"
#include "platform/locked_file.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

// Location numbers of the steps that can fail, for the error file.
constexpr int kLimitStep = 110;
constexpr int kOpenStep = 111;
constexpr int kLockStep = 112;
constexpr int kReadStep = 113;
constexpr int kWriteStep = 114;
constexpr int kUnlockStep = 115;
constexpr int kCloseStep = 116;

// The count is the two bytes after the name, low byte first, read as signed; bytes 0x2C 0x01 give
// 300.
int16_t RecordCount(const std::string& record) {
  const auto low = static_cast<unsigned char>(record[kAttemptNameWidth]);
  const auto high = static_cast<unsigned char>(record[kAttemptNameWidth + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

std::string Record(const std::string& key, int16_t count) {
  std::string record = FitToWidth(key, kAttemptNameWidth);
  const auto bits = static_cast<uint16_t>(count);
  record += static_cast<char>(bits & 0xFF);
  record += static_cast<char>(bits >> 8);
  return record;
}

// The whole file from its start; the lock is held, so nothing changes underneath.
bool ReadLockedFile(int fd, std::string& bytes) {
  // Reads from offset 0 with pread, retrying on EINTR, and keeps only what was read if the file
  // turns out shorter than fstat said.
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return false;
  bytes.assign(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

bool WriteRecordAt(int fd, size_t index, const std::string& record) {
  return lseek(fd, static_cast<off_t>(index * kAttemptRecordSize), SEEK_SET) >= 0 &&
         WriteAll(fd, record);
}

// Under the lock: the caller's record counted up, or a new record behind the whole ones.
// False when the caller is refused; raises on a failed step.
bool CountLocked(int fd, const std::string& key, int16_t limit) {
  std::string bytes;
  if (!ReadLockedFile(fd, bytes))
    CloseAndRaise(fd, kReadStep);
  // Only whole records count: a 60-byte file has 2, and a new record then goes at offset 54, over
  // the trailing partial bytes.
  const size_t records = bytes.size() / kAttemptRecordSize;
  for (size_t i = 0; i < records; ++i) {
    const std::string record = bytes.substr(i * kAttemptRecordSize, kAttemptRecordSize);
    // Stored names are trimmed before the comparison, and only the first matching record is used.
    if (TrimBlanks(record.substr(0, kAttemptNameWidth)) != key)
      continue;
    const int16_t count = RecordCount(record);
    // With limit 3, a count of 3 refuses the caller, while a count of 2 is rewritten as 3 in
    // place.
    if (limit <= count)
      return false;
    if (!WriteRecordAt(fd, i, Record(key, static_cast<int16_t>(count + 1))))
      CloseAndRaise(fd, kWriteStep);
    return true;
  }
  // A caller with no record is written with count 1 and allowed, whatever the limit.
  if (!WriteRecordAt(fd, records, Record(key, 1)))
    CloseAndRaise(fd, kWriteStep);
  return true;
}

}  // namespace

int16_t AttemptLimit(const std::string& limitText) {
  return Int16Value(limitText, kLimitStep);
}

// Trimming again after the cut drops any blanks the cut leaves at the end, so the key matches a
// trimmed stored name.
std::string AttemptKey(const std::string& userName) {
  return TrimBlanks(TrimBlanks(userName).substr(0, kAttemptNameWidth));
}

bool CountAttempt(const std::string& path, const std::string& key, int16_t limit,
                  const LockWait& wait) {
  const int fd = OpenLockedFile(path, O_RDWR, wait, kOpenStep, kLockStep);
  const bool mayPlay = CountLocked(fd, key, limit);
  // The lock is released before the descriptor is closed; a failed close raises from errno with
  // the close step.
  if (!UnlockWholeFile(fd))
    CloseAndRaise(fd, kUnlockStep);
  if (close(fd) != 0)
    RaiseFromErrno(kCloseStep);
  return mayPlay;
}

void CheckDailyLimit(Door& door) {
  const int16_t limit = AttemptLimit(door.state.AttemptLimitText);
  if (CountAttempt(kAttemptFileName, AttemptKey(door.call.caller.UserName), limit,
                   CallLockWait(door.call)))
    return;
  Terminal& term = door.call.term;
  ClearScreen(term);
  ShowText(term, "You have used up all the attempts your Sysop allows today!",
           TextStyle(13).At(10, 0).Nl().Ctr());
  PressEnter(door.call);
  ClearScreen(term);
  SubscriptionMenu(door);
}

}  // namespace talvo
