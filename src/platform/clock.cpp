/*
 * Turns the system clock into ClockTime fields in local time and formats them as text and as
 * counts within the day; SystemClock also waits for descriptors to turn readable.
 */
#include "platform/clock.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace talvo {

namespace {

std::string TwoDigits(int n) {
  char buf[8];
  // Keeps only the last two digits, so a four-digit year prints as two.
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

}  // namespace

ClockTime ClockTimeFromTm(const std::tm& tm, int millisecond) {
  ClockTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = millisecond;
  return t;
}

std::string DateText(const ClockTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string ShortDateText(const ClockTime& t) {
  return TwoDigits(t.month) + TwoDigits(t.day) + TwoDigits(t.year);
}

std::string TimeText(const ClockTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

int SecondOfDay(const ClockTime& t) {
  // 13:05:09 gives 46800 + 300 + 9 = 47109.
  return t.hour * 3600 + t.minute * 60 + t.second;
}

int MinuteOfDay(const ClockTime& t) {
  return t.hour * 60 + t.minute;
}

ClockTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Whole seconds go to localtime_r; the remainder of the milliseconds becomes the millisecond
  // field.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return ClockTimeFromTm(tm, static_cast<int>(ms % 1000));
}

void SystemClock::WaitReadable(const std::vector<int>& fds, int milliseconds) {
  std::vector<pollfd> polled;
  for (int fd : fds) {
    // Negative descriptors are left out, so callers may pass unopened ones.
    if (fd >= 0)
      polled.push_back(pollfd{fd, POLLIN, 0});
  }
  // A negative time is made 0, so poll returns at once rather than waiting without limit.
  if (milliseconds < 0)
    milliseconds = 0;
  // A signal (resize, hang-up) ends the wait early; the caller's next pass sees its effect.
  poll(polled.data(), polled.size(), milliseconds);
}

}  // namespace talvo
