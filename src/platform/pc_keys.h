#pragma once

#include <string>
#include <vector>

#include "platform/escape_sequence.h"

namespace talvo {

// One value read from curses with the keypad on: a character, or a KEY_* code.
struct CursesInput {
  bool isKeyCode = false;
  int value = 0;
};

// The PC key text of one input on its own: the byte of a plain key, NUL and the scan code
// of an extended key, or empty when the PC keyboard has no such key.
std::string PcKeyOf(const CursesInput& input);

// The PC key of a cursor, editing or function key sequence as xterm, VT220, rxvt, the Linux
// console or a keypad in application mode sends it; empty for any other sequence, and for a
// key held with Shift, Ctrl or Alt, which the sysop's keys do not use.
std::string PcKeyOfSequence(const EscapeSequence& sequence);

// Turns what curses reads into PC keys. Curses decodes the sequences the terminfo entry lists;
// any other arrives as ESC and its characters, which are read here, whatever TERM says, so
// that no key's sequence is ever typed. Curses also delivers a key held with Alt as ESC
// followed at once by the character (Alt-X and Alt-N are sysop keys, the others are dropped),
// so an ESC is held until the next input, or the lack of one, shows whether it stood alone.
class PcKeyDecoder {
 public:
  // Takes the next input; returns the keys it completes, oldest first (at most two).
  std::vector<std::string> Take(const CursesInput& input);
  // Nothing further is waiting: a held ESC was pressed on its own, and an unfinished sequence
  // is dropped. Empty unless an ESC stood alone.
  std::string InputDrained();
  void Reset() { sequence_.Abandon(); }

 private:
  EscapeSequenceReader sequence_;
};

}  // namespace talvo
