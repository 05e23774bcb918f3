#pragma once

#include <string>

namespace talvo {

// One escape sequence as a terminal's key sends it, without its ESC: the introducer ('['
// for CSI, 'O' for SS3), the parameter and intermediate bytes, and the final byte. The
// Linux console's function keys (ESC [ [ letter) read as CSI with the parameter "[".
struct EscapeSequence {
  char introducer = 0;
  std::string parameters;
  char final = 0;
};

// Follows the bytes after an ESC until they make one whole sequence, or show there is none.
class EscapeSequenceReader {
 public:
  enum class Step {
    kOutside,   // the byte is not part of the sequence, which is given up: read it as it is
    kPending,   // the byte is taken and the sequence goes on
    kComplete,  // the byte is taken and ends the sequence (Sequence())
  };

  // An ESC was read: what follows may be a sequence.
  void Start();
  void Abandon() { state_ = State::kIdle; }
  bool Active() const { return state_ != State::kIdle; }
  // Nothing but the ESC has come so far.
  bool AtEscape() const { return state_ == State::kEscape; }
  Step Take(unsigned char byte);
  // The last whole sequence.
  const EscapeSequence& Sequence() const { return sequence_; }

 private:
  enum class State { kIdle, kEscape, kCsiStart, kCsi, kSs3, kConsoleKey };

  Step Complete(unsigned char final);

  State state_ = State::kIdle;
  int length_ = 0;
  EscapeSequence sequence_;
};

}  // namespace talvo
