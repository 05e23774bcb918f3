// Feeds a caller's bytes, with pauses, into the caller's key reader. A key is at most one
// byte, never ESC or DEL, and no more than a sequence's bound of bytes after an ESC is dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/caller_keys.h"

// Each step is two bytes: the byte received, and the milliseconds the line was quiet before
// it (0: it was already waiting).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvo::CallerKeys keys;
  talvo::ClockTime now{2026, 6, 15, 12, 0, 0, 0};
  int droppedSinceEscape = 0;
  for (size_t at = 0; at + 2 <= size; at += 2) {
    if (data[at + 1] != 0) {
      keys.NothingWaiting(now);
      now.millisecond += data[at + 1] * 3;
      now.second += now.millisecond / 1000;
      now.millisecond %= 1000;
    }
    const std::string key = keys.Take(data[at], now);
    if (key.size() > 1 || key == "\x1b" || key == "\x7f")
      std::abort();
    if (data[at] == 0x1B || !key.empty())
      droppedSinceEscape = 0;
    else if (++droppedSinceEscape > 32)
      std::abort();
  }
  return 0;
}
