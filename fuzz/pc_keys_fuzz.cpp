// Feeds sequences of curses inputs, and pauses in the input, into the PC key decoder. Every
// key must be one non-NUL byte or NUL and a non-zero scan code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/pc_keys.h"

namespace {

void CheckKey(const std::string& key) {
  const bool plain = key.size() == 1 && key[0] != '\0';
  const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
  if (!plain && !extended)
    std::abort();
}

}  // namespace

// Each step is four bytes: flags (bit 0 a key code, bit 1 a pause, bit 2 a negative value)
// and a 24-bit little-endian value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvo::PcKeyDecoder decoder;
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const uint8_t flags = data[at];
    if (flags & 2) {
      const std::string alone = decoder.InputDrained();
      if (!alone.empty())
        CheckKey(alone);
      if (!decoder.InputDrained().empty())
        std::abort();
      continue;
    }
    int value = data[at + 1] | data[at + 2] << 8 | data[at + 3] << 16;
    if (flags & 4)
      value = -value;
    const talvo::CursesInput input{(flags & 1) != 0, value};
    const std::string single = talvo::PcKeyOf(input);
    if (!single.empty())
      CheckKey(single);
    const auto keys = decoder.Take(input);
    if (keys.size() > 2)
      std::abort();
    for (const std::string& key : keys) CheckKey(key);
  }
  return 0;
}
