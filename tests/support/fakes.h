#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/os.h"
#include "platform/sysop_console.h"
#include "serial/line.h"

namespace talvo::testing {

// A caller's line driven by the test: bytes queued to arrive, bytes sent recorded.
class FakeLine : public Line {
 public:
  bool CharWaiting() override { return !incoming.empty(); }
  int ReadChar() override {
    if (incoming.empty()) return 0;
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

  void Type(const std::string& bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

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
    shown = image;
    ++presents;
  }
  std::string ReadKey() override {
    if (keys.empty()) return {};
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
  void Extended(int scanCode) { keys.push_back(std::string(1, '\0') + static_cast<char>(scanCode)); }

  std::deque<std::string> keys;
  ScreenImage shown;
  int presents = 0;
  int bells = 0;
  int suspends = 0;
  int resumes = 0;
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
