/*
 * Picks one of three lines for the call and forwards every Line method to it through active_,
 * which always points at an owned object: none_, stdio_ or device_. OpenPort is the only place
 * active_ changes. It closes the old line and falls back to none_ before choosing again, so a
 * failed or port-0 open leaves the null line in place. CloseConnection differs only for the stdio
 * line.
 */
#include "serial/serial_line.h"

#include <unistd.h>

#include <cstdlib>

namespace talvo {

std::string SerialDevicePath(int port) {
  const char* named = std::getenv("TALVO_COMDEV");
  if (named != nullptr && *named != '\0')
    return named;
  // Port 1 maps to /dev/ttyS0 and port 2 to /dev/ttyS1.
  return "/dev/ttyS" + std::to_string(port - 1);
}

int SerialLine::OpenPort(int port, int irq, bool fossil) {
  // The old line is closed before the switch, so a line dropped by this call never stays open.
  active_->ClosePort();
  active_ = &none_;
  if (port == 0)
    return 0;
  if (fossil) {
    if (stdio_ == nullptr)
      stdio_ = std::make_unique<StdioLine>(STDIN_FILENO, STDOUT_FILENO);
    active_ = stdio_.get();
  } else {
    const std::string path = SerialDevicePath(port);
    // The existing device object is reused when the path matches, so a port refresh keeps the
    // bytes it has received but not yet read.
    if (device_ == nullptr || device_->Path() != path)
      device_ = std::make_unique<DeviceLine>(path);
    active_ = device_.get();
  }
  return active_->OpenPort(port, irq, fossil);
}

bool SerialLine::HasModemLines() const {
  return active_->HasModemLines();
}

bool SerialLine::TakeCarrierEvent() {
  return active_->TakeCarrierEvent();
}

bool SerialLine::CharWaiting() {
  return active_->CharWaiting();
}

int SerialLine::ReadChar() {
  return active_->ReadChar();
}

void SerialLine::SendString(const std::string& bytes) {
  active_->SendString(bytes);
}

void SerialLine::PurgeInput() {
  active_->PurgeInput();
}

bool SerialLine::CarrierLost() {
  return active_->CarrierLost();
}

void SerialLine::SetDtr(bool raised) {
  active_->SetDtr(raised);
}

void SerialLine::ClosePort() {
  active_->ClosePort();
}

int SerialLine::PollFd() const {
  return active_->PollFd();
}

void SerialLine::CloseConnection() {
  if (active_ == stdio_.get())
    stdio_->CloseConnection();
  else
    active_->ClosePort();
}

}  // namespace talvo
