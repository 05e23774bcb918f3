#pragma once

#include <string>

namespace talvo {

// The caller's line: a modem on a serial device, the stdio connection a BBS hands a door,
// or nothing at all in a local call.
class Line {
 public:
  virtual ~Line() = default;
  virtual bool CharWaiting() = 0;
  // The next received byte, or 0 at once when none is waiting.
  virtual int ReadChar() = 0;
  virtual void SendString(const std::string& bytes) = 0;
  virtual void PurgeInput() = 0;
  virtual bool CarrierLost() = 0;
  virtual void SetDtr(bool raised) = 0;
  virtual void ClosePort() = 0;
  // Descriptor to wait on for received bytes; -1 when there is none.
  virtual int PollFd() const = 0;
};

// The line of a local call: sends nothing, receives nothing, never loses a carrier.
class NullLine : public Line {
 public:
  bool CharWaiting() override { return false; }
  int ReadChar() override { return 0; }
  void SendString(const std::string&) override {}
  void PurgeInput() override {}
  bool CarrierLost() override { return false; }
  void SetDtr(bool) override {}
  void ClosePort() override {}
  int PollFd() const override { return -1; }
};

}  // namespace talvo
