/*
 * Replaces terminal control bytes with '?' in place, one byte for one, so the returned string is
 * always exactly as long as the one passed in.
 */
#include "platform/log_text.h"

namespace talvo {

namespace {

constexpr char kReplacement = '?';

bool IsC0OrDel(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

bool IsUtf8C1(const std::string& text, size_t at) {
  if (at + 1 >= text.size() || static_cast<unsigned char>(text[at]) != 0xC2)
    return false;
  const auto next = static_cast<unsigned char>(text[at + 1]);
  return next >= 0x80 && next <= 0x9F;
}

}  // namespace

std::string WithoutTerminalControls(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsUtf8C1(text, i)) {
      text[i] = kReplacement;
      text[++i] = kReplacement;
      continue;
    }
    if (IsC0OrDel(static_cast<unsigned char>(text[i])))
      text[i] = kReplacement;
  }
  return text;
}

}  // namespace talvo
