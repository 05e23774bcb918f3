#include "serial/terminal_hold.h"

#include <csignal>

namespace talvo {

namespace {

// Lines open at once: one in a call, a few in tests. A hold beyond these still works, only
// without the emergency restore.
constexpr int kHeldTerminals = 8;

struct HeldTerminal {
  volatile std::sig_atomic_t held = 0;
  int fd = -1;
  termios restore{};
};

HeldTerminal heldTerminals[kHeldTerminals];

int TakeSlot(int fd, const termios& restore) {
  for (int slot = 0; slot < kHeldTerminals; ++slot) {
    HeldTerminal& entry = heldTerminals[slot];
    if (entry.held)
      continue;
    entry.fd = fd;
    entry.restore = restore;
    entry.held = 1;
    return slot;
  }
  return -1;
}

}  // namespace

bool TerminalHold::Hold(int fd, const termios& wanted, const termios& restore) {
  Release();
  // Kept before the change, so a signal in between still finds the modes to put back.
  const int slot = TakeSlot(fd, restore);
  if (tcsetattr(fd, TCSANOW, &wanted) != 0) {
    if (slot >= 0)
      heldTerminals[slot].held = 0;
    return false;
  }
  fd_ = fd;
  slot_ = slot;
  restore_ = restore;
  return true;
}

void TerminalHold::Release() {
  if (fd_ < 0)
    return;
  if (slot_ >= 0)
    heldTerminals[slot_].held = 0;
  // TCSANOW: waiting for output to drain could wait for ever on a peer that stopped reading.
  tcsetattr(fd_, TCSANOW, &restore_);
  fd_ = -1;
  slot_ = -1;
}

termios RawModes(const termios& found) {
  termios modes = found;
  cfmakeraw(&modes);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void RestoreLineTerminals() {
  for (HeldTerminal& entry : heldTerminals) {
    if (!entry.held)
      continue;
    entry.held = 0;
    tcsetattr(entry.fd, TCSANOW, &entry.restore);
  }
}

}  // namespace talvo
