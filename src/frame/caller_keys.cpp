#include "frame/caller_keys.h"

#include "platform/clock.h"

namespace talvo {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kDelete = 0x7F;
// The bytes of one key's sequence leave the terminal together; a pause this long within
// one means the caller pressed ESC by itself and typed on.
constexpr int64_t kLongestPauseInSequenceMs = 500;

}  // namespace

std::string CallerKeys::Take(unsigned char byte, const ClockTime& now) {
  if (quietSince_ && MillisecondsSince(*quietSince_, now) > kLongestPauseInSequenceMs)
    sequence_.Abandon();
  quietSince_.reset();
  if (sequence_.Active() && sequence_.Take(byte) != EscapeSequenceReader::Step::kOutside)
    return {};
  if (byte == kEscape) {
    sequence_.Start();
    return {};
  }
  if (byte == kDelete)
    return "\b";
  return std::string(1, static_cast<char>(byte));
}

void CallerKeys::NothingWaiting(const ClockTime& now) {
  if (sequence_.Active() && !quietSince_)
    quietSince_ = now;
}

}  // namespace talvo
