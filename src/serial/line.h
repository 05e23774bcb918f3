#pragma once

#include <string>

namespace talvo {

// The caller's line: a modem on a serial device, the stdio connection a BBS hands a door,
// or nothing at all in a local call.
class Line {
 public:
  // What the stdio line answers when it is usable, as a FOSSIL driver did.
  static constexpr int kFossilSignature = 0x1954;

  virtual ~Line() = default;
  // Opens the line: fossil picks the connection the BBS handed over on standard input and
  // output, otherwise the serial device of COM port (or the device TALVO_COMDEV names).
  // Returns the driver's answer (kFossilSignature for a usable stdio line).
  virtual int OpenPort(int port, int irq, bool fossil) = 0;
  // A line with modem control (DTR, DCD); a stdio line has none.
  virtual bool HasModemLines() const = 0;
  // True once after the line found the carrier gone while sending or polling.
  virtual bool TakeCarrierEvent() = 0;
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
  // Descriptors a program run for the caller (a file transfer) takes as its standard input
  // and output, so it talks to the caller directly; -1 when the line has none.
  virtual int ChildInputFd() const { return -1; }
  virtual int ChildOutputFd() const { return -1; }
};

// The line of a local call: sends nothing, receives nothing, never loses a carrier.
class NullLine : public Line {
 public:
  int OpenPort(int, int, bool) override { return 0; }
  bool HasModemLines() const override { return false; }
  bool TakeCarrierEvent() override { return false; }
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
