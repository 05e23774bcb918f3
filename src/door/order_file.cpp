#include "door/order_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "door/answers.h"
#include "platform/call_end.h"

namespace talvo {

namespace {

const std::string kLineEnd = "\r\n";

// Location numbers of the steps that can fail, for the error file.
constexpr int kOpenStep = 100;
constexpr int kLockStep = 101;
constexpr int kWriteStep = 102;
constexpr int kUnlockStep = 103;
constexpr int kCloseStep = 104;

constexpr mode_t kOwnerOnly = 0600;

[[noreturn]] void RaiseFromErrno(int step) {
  throw RunTimeError{ErrorNumberFromErrno(errno), step};
}

std::string LabelledLine(const std::string& label, const std::string& field) {
  return label + field + kLineEnd;
}

// Waits for the whole-file lock of the given type, or releases it with F_UNLCK.
bool LockWholeFile(int fd, short type) {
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

bool WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0)
      errno = EIO;
    if (n <= 0)
      return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Closes fd and raises the error of the failed step, keeping that step's errno.
[[noreturn]] void CloseAndRaise(int fd, int step) {
  const int err = errno;
  close(fd);
  throw RunTimeError{ErrorNumberFromErrno(err), step};
}

}  // namespace

std::string PlanPrice(int years, int region) {
  static const char* const kPrices[2][3] = {
      {"$30.00", "$50.00", "$100.00"},
      {"$50.00", "$90.00", "$185.00"},
  };
  if (years < 1 || years > 2 || region < kRegionUsa || region > kRegionElsewhere)
    return "";
  return kPrices[years - 1][region - 1];
}

std::string OrderRecord(const DoorState& state) {
  const SubscriptionOrder& order = state.order;
  std::string record = " " + kLineEnd;
  record += LabelledLine("Name ................. ", order.Name);
  record += LabelledLine("Address .............. ", order.Street);
  record += LabelledLine("City/Town/Village .... ", order.City);
  record += LabelledLine("State/Province ....... ", order.State);
  record += LabelledLine("Zip/Postal Code ...... ", order.Zip);
  record += LabelledLine("Country .............. ", order.Country);
  if (state.WinnerFlag == "Y") {
    record += "This caller has won a FREE SUBSCRIPTION to the Orrery. Please send" + kLineEnd;
    record +=
        "this file as soon as possible to the Halvard Media BBS at (555) 014-2390." + kLineEnd;
  }
  if (state.WinnerFlag == "N") {
    record += LabelledLine("Type of Card ......... ", order.CardType);
    record += LabelledLine("Card Number .......... ", order.CardNumber);
    record += LabelledLine("Expiration Date ...... ", order.CardExpiry);
    record += LabelledLine("Subscription Yr(s).... ", order.PlanYears);
    const std::string price =
        PlanPrice(static_cast<int>(LeadingNumber(order.PlanYears)), state.PlanRegion);
    if (!price.empty())
      record += LabelledLine("Total Charged ........ ", price);
  }
  return record;
}

void AppendRecord(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kOwnerOnly);
  if (fd < 0)
    RaiseFromErrno(kOpenStep);
  if (!LockWholeFile(fd, F_WRLCK))
    CloseAndRaise(fd, kLockStep);
  if (!WriteAll(fd, bytes))
    CloseAndRaise(fd, kWriteStep);
  if (!LockWholeFile(fd, F_UNLCK))
    CloseAndRaise(fd, kUnlockStep);
  if (close(fd) != 0)
    RaiseFromErrno(kCloseStep);
}

void WriteOrder(const DoorState& state) {
  AppendRecord(kOrderFileName, OrderRecord(state));
}

}  // namespace talvo
