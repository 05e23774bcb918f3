#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/os.h"
#include "platform/sysop_console.h"
#include "serial/line.h"
#include "support/fake_clock.h"

namespace talvo::testing {

// t moved on by a number of seconds (the fake clock's dates are UTC).
inline ClockTime AddSeconds(const ClockTime& t, int seconds) {
  std::tm tm = TmOf(t);
  const std::time_t moved = timegm(&tm) + seconds;
  gmtime_r(&moved, &tm);
  return ClockTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,   tm.tm_hour,
                   tm.tm_min,         tm.tm_sec,     t.millisecond};
}

inline bool NotBefore(const ClockTime& a, const ClockTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond) >=
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.millisecond);
}

// Input that becomes available only once the clock has reached its time.
template <typename Item>
class TimedQueue {
 public:
  void Add(const ClockTime& due, const Item& item) { items_.push_back({due, item}); }
  std::optional<ClockTime> NextDue() const {
    if (items_.empty())
      return std::nullopt;
    return items_.front().first;
  }
  // Moves what is due by now to the end of ready, keeping the order.
  void Release(Clock* clock, std::deque<Item>& ready) {
    if (!clock)
      return;
    const ClockTime now = clock->Now();
    while (!items_.empty() && NotBefore(now, items_.front().first)) {
      ready.push_back(items_.front().second);
      items_.pop_front();
    }
  }

 private:
  std::deque<std::pair<ClockTime, Item>> items_;
};

// A caller's line driven by the test: bytes queued to arrive, bytes sent recorded.
class FakeLine : public Line {
 public:
  int OpenPort(int port, int irq, bool fossil) override {
    opens.push_back({port, irq, fossil});
    return answer;
  }
  bool HasModemLines() const override { return modemLines; }
  bool TakeCarrierEvent() override { return std::exchange(carrierEvent, false); }
  bool CharWaiting() override {
    later.Release(clock, incoming);
    return !incoming.empty();
  }
  int ReadChar() override {
    later.Release(clock, incoming);
    if (incoming.empty())
      return 0;
    const unsigned char c = static_cast<unsigned char>(incoming.front());
    incoming.pop_front();
    return c;
  }
  void SendString(const std::string& bytes) override { sent += bytes; }
  void PurgeInput() override { incoming.clear(); }
  bool CarrierLost() override { return carrierLost; }
  void SetDtr(bool raised) override { dtrChanges.push_back(raised); }
  void ClosePort() override { closed = true; }
  int PollFd() const override { return -1; }

  void Type(const std::string& bytes) {
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
  }
  // Bytes that arrive once the clock (set by the fixture) reaches due.
  void TypeAt(const ClockTime& due, const std::string& bytes) {
    for (char c : bytes) later.Add(due, c);
  }

  struct Open {
    int port;
    int irq;
    bool fossil;
  };
  std::vector<Open> opens;
  int answer = kFossilSignature;
  bool modemLines = false;
  bool carrierEvent = false;
  Clock* clock = nullptr;
  TimedQueue<char> later;
  std::deque<char> incoming;
  std::string sent;
  bool carrierLost = false;
  bool closed = false;
  std::vector<bool> dtrChanges;
};

// The sysop's terminal driven by the test: keys queued (one per read), the last screen kept.
class FakeConsole : public SysopConsole {
 public:
  void Present(const ScreenImage& image) override {
    if (presents == 0 || image.cells != shown.cells)
      history.push_back(image);
    shown = image;
    ++presents;
  }
  std::string ReadKey() override {
    later.Release(clock, keys);
    if (keys.empty())
      return {};
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  void FlushKeyboard() override { keys.clear(); }
  void Bell() override { ++bells; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  int PollFd() const override { return -1; }

  // Queues every byte of text as a plain key.
  void Type(const std::string& text) {
    for (char c : text) keys.push_back(std::string(1, c));
  }
  // Queues an extended key (NUL + scan code).
  void Extended(int scanCode) {
    keys.push_back(std::string(1, '\0') + static_cast<char>(scanCode));
  }
  // Plain keys typed once the clock (set by the fixture) reaches due.
  void TypeAt(const ClockTime& due, const std::string& text) {
    for (char c : text) later.Add(due, std::string(1, c));
  }
  // An extended key pressed once the clock reaches due.
  void ExtendedAt(const ClockTime& due, int scanCode) {
    later.Add(due, std::string(1, '\0') + static_cast<char>(scanCode));
  }

  // Whether some presented screen had text on one of its rows.
  bool EverShowed(const std::string& text) const {
    for (const ScreenImage& image : history) {
      for (int row = 0; row < ScreenImage::kRows; ++row) {
        std::string line;
        for (int column = 0; column < ScreenImage::kColumns; ++column)
          line += static_cast<char>(image.cells[row * ScreenImage::kColumns + column] & 0xFF);
        if (line.find(text) != std::string::npos)
          return true;
      }
    }
    return false;
  }

  Clock* clock = nullptr;
  TimedQueue<std::string> later;
  std::deque<std::string> keys;
  ScreenImage shown;
  // Every presented screen that differed from the one before it.
  std::vector<ScreenImage> history;
  int presents = 0;
  int bells = 0;
  int suspends = 0;
  int resumes = 0;
};

// A fake clock whose waits end early when timed input falls due, as poll() returns when a
// byte arrives.
class InputClock : public FakeClock {
 public:
  using FakeClock::FakeClock;

  void WaitReadable(const std::vector<int>&, int milliseconds) override {
    const ClockTime before = Now();
    Advance(milliseconds);
    for (const auto& nextDue : inputs) {
      const std::optional<ClockTime> due = nextDue();
      if (due && !NotBefore(*due, Now()))
        Set(NotBefore(*due, before) ? *due : before);
    }
    waitEnds.push_back(Now());
  }
  void WakeFor(const FakeLine& line, const FakeConsole& console) {
    inputs = {[&line] { return line.later.NextDue(); },
              [&console] { return console.later.NextDue(); }};
  }

  std::vector<std::function<std::optional<ClockTime>()>> inputs;
  std::vector<ClockTime> waitEnds;
};

// Programs "run" by recording their argument vectors.
class FakeOs : public Os {
 public:
  OsVersion Version() override { return version; }
  int Run(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    return exitStatus;
  }
  OsVersion version{7, 0};
  int exitStatus = 0;
  std::vector<std::vector<std::string>> runs;
};

}  // namespace talvo::testing
