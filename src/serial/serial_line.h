#pragma once

#include <memory>
#include <string>

#include "serial/device_line.h"
#include "serial/line.h"
#include "serial/stdio_line.h"

namespace talvo {

// The device of COM port: the one TALVO_COMDEV names when it is set, else /dev/ttyS(port-1).
std::string SerialDevicePath(int port);

// The line main creates for a call. OpenPort picks the connection: FOSSIL mode is the stdio
// line on descriptors 0 and 1, otherwise the serial device of the port. Port 0 opens
// nothing; before the first OpenPort, and on port 0, the line sends nothing, receives nothing
// and never loses a carrier. A port refresh (ClosePort, then OpenPort on the same connection)
// keeps the bytes received but not yet read.
class SerialLine : public Line {
 public:
  // Raises RunTimeError when the serial device cannot be opened.
  int OpenPort(int port, int irq, bool fossil) override;
  bool HasModemLines() const override;
  bool TakeCarrierEvent() override;
  bool CharWaiting() override;
  int ReadChar() override;
  void SendString(const std::string& bytes) override;
  void PurgeInput() override;
  bool CarrierLost() override;
  void SetDtr(bool raised) override;
  void ClosePort() override;
  int PollFd() const override;
  int ChildInputFd() const override { return active_->ChildInputFd(); }
  int ChildOutputFd() const override { return active_->ChildOutputFd(); }

  // The hang-up of a line without modem lines, for the very end of a call whose caller was
  // logged off: closes the port and ends the stdio connection (StdioLine::CloseConnection).
  // A serial device was hung up through SetDtr and is only closed here.
  void CloseConnection();

 private:
  NullLine none_;
  std::unique_ptr<StdioLine> stdio_;
  std::unique_ptr<DeviceLine> device_;
  Line* active_ = &none_;
};

}  // namespace talvo
