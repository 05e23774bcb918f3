#pragma once

#include <termios.h>

namespace talvo {

// The modes a line puts on its terminal, and the ones to put back at the end. The modes to
// put back are also kept where RestoreLineTerminals can reach them, so a crash or an exit
// without ClosePort still leaves the terminal as the line found it.
class TerminalHold {
 public:
  TerminalHold() = default;
  ~TerminalHold() { Release(); }
  TerminalHold(const TerminalHold&) = delete;
  TerminalHold& operator=(const TerminalHold&) = delete;

  // Sets wanted on fd and keeps restore for Release. False when fd refused the modes.
  bool Hold(int fd, const termios& wanted, const termios& restore);
  // Puts the kept modes back; does nothing while nothing is held.
  void Release();

 private:
  int fd_ = -1;
  int slot_ = -1;
  termios restore_{};
};

// Raw 8-bit modes: no echo, no line editing, no signals from keys, no translation of CR or
// NL either way, no parity; a read returns as soon as one byte is there.
termios RawModes(const termios& found);

// Puts back the modes of every terminal a line holds. Safe in an atexit handler and in a
// signal handler.
void RestoreLineTerminals();

}  // namespace talvo
