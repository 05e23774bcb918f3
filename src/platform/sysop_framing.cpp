/*
 * Frames messages between the door and an attached sysop client as a type byte, a two-byte
 * big-endian payload length and the payload. The encoders build such frames; SysopMessageReader
 * gathers received bytes, checks each frame's type, length and key payload, and hands out whole
 * messages one at a time, staying broken after the first bad frame.
 */
#include "platform/sysop_framing.h"

namespace talvo {
namespace {

bool PayloadFits(SysopMessageType type, std::size_t length) {
  switch (type) {
    case SysopMessageType::kImage:
      // An image has one fixed payload size, so any other length is refused before its bytes are
      // waited for.
      return length == kSysopImagePayloadSize;
    case SysopMessageType::kBell:
    case SysopMessageType::kShell:
    case SysopMessageType::kBack:
      return length == 0;
    case SysopMessageType::kKey:
      return length == 1 || length == 2;
  }
  return false;
}

bool IsKnownType(uint8_t byte) {
  return byte == static_cast<uint8_t>(SysopMessageType::kImage) ||
         byte == static_cast<uint8_t>(SysopMessageType::kBell) ||
         byte == static_cast<uint8_t>(SysopMessageType::kKey) ||
         byte == static_cast<uint8_t>(SysopMessageType::kShell) ||
         byte == static_cast<uint8_t>(SysopMessageType::kBack);
}

// A plain key is one byte other than NUL; an extended one is NUL and its scan code.
bool IsPcKey(const std::string& key) {
  if (key.size() == 1)
    return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0';
}

}  // namespace

std::string EncodeSysopMessage(SysopMessageType type, const std::string& payload) {
  std::string message;
  message += static_cast<char>(type);
  // High byte first: a payload of 4003 bytes gives the length bytes 0F A3.
  message += static_cast<char>((payload.size() >> 8) & 0xFF);
  message += static_cast<char>(payload.size() & 0xFF);
  return message + payload;
}

std::string EncodeSysopImage(const ScreenImage& image) {
  std::string payload;
  payload.reserve(kSysopImagePayloadSize);
  // Each cell goes as its character byte then its attribute byte; the cursor row, column and
  // visibility follow as three more bytes.
  for (uint16_t cell : image.cells) {
    payload += static_cast<char>(cell & 0xFF);
    payload += static_cast<char>(cell >> 8);
  }
  payload += static_cast<char>(image.cursorRow);
  payload += static_cast<char>(image.cursorColumn);
  payload += static_cast<char>(image.cursorVisible ? 1 : 0);
  return EncodeSysopMessage(SysopMessageType::kImage, payload);
}

std::string EncodeSysopKey(const std::string& key) {
  // A string that is no PC key gives an empty result, which the client skips instead of sending.
  if (!IsPcKey(key))
    return {};
  return EncodeSysopMessage(SysopMessageType::kKey, key);
}

std::optional<ScreenImage> DecodeSysopImage(const std::string& payload) {
  if (payload.size() != kSysopImagePayloadSize)
    return std::nullopt;
  ScreenImage image;
  const auto byteAt = [&payload](std::size_t index) {
    return static_cast<unsigned char>(payload[index]);
  };
  for (std::size_t i = 0; i < image.cells.size(); ++i) {
    image.cells[i] = static_cast<uint16_t>(byteAt(2 * i) | (byteAt(2 * i + 1) << 8));
  }
  const std::size_t cursor = image.cells.size() * 2;
  image.cursorRow = byteAt(cursor);
  image.cursorColumn = byteAt(cursor + 1);
  // A cursor outside rows 1 to 25 or columns 1 to 80, or a visibility byte other than 0 or 1,
  // rejects the whole image.
  if (image.cursorRow < 1 || image.cursorRow > ScreenImage::kRows || image.cursorColumn < 1 ||
      image.cursorColumn > ScreenImage::kColumns || byteAt(cursor + 2) > 1)
    return std::nullopt;
  image.cursorVisible = byteAt(cursor + 2) == 1;
  return image;
}

void SysopMessageReader::Feed(const char* bytes, std::size_t length) {
  // Once broken, further bytes are dropped, since no frame start can be found again in the stream.
  if (!broken_)
    buffer_.append(bytes, length);
}

SysopMessageReader::Result SysopMessageReader::Next(SysopMessage& message) {
  if (broken_)
    return Result::kMalformed;
  if (buffer_.empty())
    return Result::kNeedMore;
  const uint8_t type = static_cast<uint8_t>(buffer_[0]);
  // The type is checked as soon as one byte has arrived, so an unknown byte is reported without
  // waiting for a whole header.
  if (!IsKnownType(type)) {
    broken_ = true;
    return Result::kMalformed;
  }
  if (buffer_.size() < kSysopHeaderSize)
    return Result::kNeedMore;
  const std::size_t length =
      (static_cast<unsigned char>(buffer_[1]) << 8) | static_cast<unsigned char>(buffer_[2]);
  const SysopMessageType kind = static_cast<SysopMessageType>(type);
  if (!PayloadFits(kind, length)) {
    broken_ = true;
    return Result::kMalformed;
  }
  // The buffer is left untouched while the payload is incomplete, so a later call parses the same
  // header again.
  if (buffer_.size() < kSysopHeaderSize + length)
    return Result::kNeedMore;
  std::string payload = buffer_.substr(kSysopHeaderSize, length);
  if (kind == SysopMessageType::kKey && !IsPcKey(payload)) {
    broken_ = true;
    return Result::kMalformed;
  }
  buffer_.erase(0, kSysopHeaderSize + length);
  message = SysopMessage{kind, std::move(payload)};
  return Result::kMessage;
}

}  // namespace talvo
