#include "platform/escape_sequence.h"

namespace talvo {
namespace {

// A key's sequence is at most a dozen bytes (ESC [ 27 ; 10 ; 123 ~); past this many a run
// of parameters is no key, and the bytes after it are read as typed.
constexpr int kLongestSequence = 32;

bool IsParameter(unsigned char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsIntermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool IsFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void EscapeSequenceReader::Start() {
  state_ = State::kEscape;
  length_ = 0;
  sequence_ = EscapeSequence{};
}

EscapeSequenceReader::Step EscapeSequenceReader::Complete(unsigned char final) {
  sequence_.final = static_cast<char>(final);
  state_ = State::kIdle;
  return Step::kComplete;
}

EscapeSequenceReader::Step EscapeSequenceReader::Take(unsigned char byte) {
  if (++length_ > kLongestSequence)
    state_ = State::kIdle;
  switch (state_) {
    case State::kIdle:
      return Step::kOutside;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        sequence_.introducer = static_cast<char>(byte);
        state_ = byte == '[' ? State::kCsiStart : State::kSs3;
        return Step::kPending;
      }
      break;
    case State::kCsiStart:
      if (byte == '[') {
        sequence_.parameters = "[";
        state_ = State::kConsoleKey;
        return Step::kPending;
      }
      state_ = State::kCsi;
      [[fallthrough]];
    case State::kCsi:
      // rxvt ends its shifted keys with "$" (ESC [ 2 $), where a CSI would have a final byte.
      if (byte == '$')
        return Complete(byte);
      if (IsParameter(byte) || IsIntermediate(byte)) {
        sequence_.parameters += static_cast<char>(byte);
        return Step::kPending;
      }
      if (IsFinal(byte))
        return Complete(byte);
      break;
    case State::kSs3:
      if (IsParameter(byte)) {
        sequence_.parameters += static_cast<char>(byte);
        return Step::kPending;
      }
      if (IsFinal(byte))
        return Complete(byte);
      break;
    case State::kConsoleKey:
      if (IsFinal(byte))
        return Complete(byte);
      break;
  }
  state_ = State::kIdle;
  return Step::kOutside;
}

}  // namespace talvo
