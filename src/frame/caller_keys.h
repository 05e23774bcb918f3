#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/escape_sequence.h"

namespace talvo {

// Reads the caller's bytes as keys. Today's terminals send DEL for Backspace, and escape
// sequences for the cursor, editing and function keys, which the door has no use for: DEL
// erases as Backspace does, and a sequence is dropped whole, however its bytes are spread
// over reads. An ESC on its own means nothing, as before.
class CallerKeys {
 public:
  // The key text of one received byte: empty when it belongs to an escape sequence.
  std::string Take(unsigned char byte, const ClockTime& now);
  // The line had nothing to read at now. A sequence the line then leaves unfinished for
  // longer than any terminal pauses within one is over: a later byte is read as typed.
  void NothingWaiting(const ClockTime& now);

 private:
  EscapeSequenceReader sequence_;
  std::optional<ClockTime> quietSince_;
};

}  // namespace talvo
