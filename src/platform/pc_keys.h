#pragma once

#include <string>
#include <vector>

namespace talvo {

// One value read from curses with the keypad on: a character, or a KEY_* code.
struct CursesInput {
  bool isKeyCode = false;
  int value = 0;
};

// The PC key text of one input on its own: the byte of a plain key, NUL and the scan code
// of an extended key, or empty when the PC keyboard has no such key.
std::string PcKeyOf(const CursesInput& input);

// Turns what curses reads into PC keys. Curses delivers Alt-X and Alt-N as ESC followed at
// once by the letter, so an ESC is held until the next input, or the lack of one, shows
// whether it stood alone.
class PcKeyDecoder {
 public:
  // Takes the next input; returns the keys it completes, oldest first (at most two).
  std::vector<std::string> Take(const CursesInput& input);
  // Nothing further is waiting: a held ESC was pressed on its own. Empty when none was held.
  std::string InputDrained();
  void Reset() { escapeHeld_ = false; }

 private:
  bool escapeHeld_ = false;
};

}  // namespace talvo
