#pragma once

#include <string>

#include "serial/descriptor_line.h"
#include "serial/terminal_hold.h"

namespace talvo {

// A modem on a serial device, opened with termios: raw 8-bit, the speed and format left as
// the BBS set them, RTS/CTS and XON/XOFF handshake, and the carrier (DCD) watched. Closing
// the port never hangs up: HUPCL is cleared while the device is held and when its modes are
// put back, so DTR stays as it is.
class DeviceLine : public DescriptorLine {
 public:
  // Where a failed open is reported as the location of the run-time error.
  static constexpr int kOpenErrorLocation = 51;

  explicit DeviceLine(std::string path);
  ~DeviceLine() override;
  DeviceLine(const DeviceLine&) = delete;
  DeviceLine& operator=(const DeviceLine&) = delete;

  // Opens the device; raises RunTimeError (errno mapped) when it cannot be opened. A device
  // that is not a terminal is used as it is, without modes and modem lines. Port and IRQ do
  // not matter here. Answers 0.
  int OpenPort(int port, int irq, bool fossil) override;
  // True when the device reports its modem lines (a pseudo-terminal has none).
  bool HasModemLines() const override { return modemLines_; }
  void SetDtr(bool raised) override;
  // Puts the device's modes back (HUPCL still cleared) and closes it.
  void ClosePort() override;

  const std::string& Path() const { return path_; }

 private:
  bool ModemCarrierPresent() override;

  std::string path_;
  int fd_ = -1;
  bool modemLines_ = false;
  TerminalHold terminal_;
};

}  // namespace talvo
