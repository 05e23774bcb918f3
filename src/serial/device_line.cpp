#include "serial/device_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/call_end.h"

namespace talvo {

namespace {

// Handshake 3 (RTS/CTS and XON/XOFF both on), DCD seen (no CLOCAL), no hang-up on close.
termios ModemModes(const termios& found) {
  termios modes = RawModes(found);
  modes.c_cflag |= CREAD | CRTSCTS;
  modes.c_cflag &= ~(CLOCAL | HUPCL);
  modes.c_iflag |= IXON | IXOFF;
  modes.c_iflag &= ~IXANY;
  return modes;
}

}  // namespace

DeviceLine::DeviceLine(std::string path) : path_(std::move(path)) {}

DeviceLine::~DeviceLine() {
  ClosePort();
}

int DeviceLine::OpenPort(int, int, bool) {
  ClosePort();
  // Non-blocking, so the open does not wait for a carrier; the descriptor is this line's own.
  fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0)
    throw RunTimeError{ErrorNumberFromErrno(errno), kOpenErrorLocation};
  termios found{};
  if (tcgetattr(fd_, &found) == 0) {
    termios restore = found;
    restore.c_cflag &= ~HUPCL;
    terminal_.Hold(fd_, ModemModes(found), restore);
  }
  int status = 0;
  modemLines_ = ioctl(fd_, TIOCMGET, &status) == 0;
  Attach(fd_, fd_);
  return 0;
}

void DeviceLine::SetDtr(bool raised) {
  if (fd_ < 0 || !modemLines_)
    return;
  int dtr = TIOCM_DTR;
  ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &dtr);
}

void DeviceLine::ClosePort() {
  if (fd_ < 0)
    return;
  terminal_.Release();
  Detach();
  close(fd_);
  fd_ = -1;
  modemLines_ = false;
}

bool DeviceLine::ModemCarrierPresent() {
  if (!modemLines_)
    return true;
  int status = 0;
  return ioctl(fd_, TIOCMGET, &status) == 0 && (status & TIOCM_CD) != 0;
}

}  // namespace talvo
