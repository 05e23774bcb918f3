#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sysop_console.h"

namespace talvo {

// What passes between a door and an attached sysop console. Each message is a type byte,
// a 16-bit big-endian payload length and the payload; every type has a fixed bound, so a
// peer can never make the other side buffer more than one image.
enum class SysopMessageType : uint8_t {
  kImage = 'I',  // door to console: the whole local screen
  kBell = 'B',   // door to console: no payload
  kKey = 'K',    // console to door: one PC key, a plain byte or NUL and a scan code
  kShell = 'S',  // door to console: run the sysop's shell there; no payload
  kBack = 'R',   // console to door: the shell has ended; no payload
};

struct SysopMessage {
  SysopMessageType type;
  std::string payload;
};

constexpr std::size_t kSysopHeaderSize = 3;
// Two bytes a cell, then the cursor row, column and visibility.
constexpr std::size_t kSysopImagePayloadSize = ScreenImage::kRows * ScreenImage::kColumns * 2 + 3;

std::string EncodeSysopMessage(SysopMessageType type, const std::string& payload);
std::string EncodeSysopImage(const ScreenImage& image);
// Empty when the text is not one PC key.
std::string EncodeSysopKey(const std::string& key);
std::optional<ScreenImage> DecodeSysopImage(const std::string& payload);

// Cuts a byte stream into messages. Once the stream breaks a bound it stays broken: there
// is no telling where the next message would start.
class SysopMessageReader {
 public:
  enum class Result { kMessage, kNeedMore, kMalformed };

  void Feed(const char* bytes, std::size_t length);
  // The next whole message into `message`, or why there is none.
  Result Next(SysopMessage& message);

 private:
  std::string buffer_;
  bool broken_ = false;
};

}  // namespace talvo
