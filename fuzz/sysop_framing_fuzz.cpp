// Feeds arbitrary bytes, in chunks the input itself chooses, to the reader of the sysop
// console's messages, as a hostile or broken peer would send them. Every message taken
// must be within its bounds and encode back to the very bytes it came from; once the
// stream is called malformed it must stay so.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sysop_framing.h"

namespace {

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using talvo::SysopMessage;
  using talvo::SysopMessageReader;
  using talvo::SysopMessageType;
  if (size == 0)
    return 0;
  const size_t chunk = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  SysopMessageReader reader;
  std::string taken;
  bool broken = false;
  for (size_t start = 0; start < bytes.size(); start += chunk) {
    const std::string piece = bytes.substr(start, chunk);
    reader.Feed(piece.data(), piece.size());
    SysopMessage message;
    SysopMessageReader::Result result;
    while ((result = reader.Next(message)) == SysopMessageReader::Result::kMessage) {
      Check(!broken);
      Check(message.payload.size() <= talvo::kSysopImagePayloadSize);
      if (message.type == SysopMessageType::kKey)
        Check(talvo::EncodeSysopKey(message.payload) ==
              talvo::EncodeSysopMessage(message.type, message.payload));
      if (message.type == SysopMessageType::kImage) {
        const auto image = talvo::DecodeSysopImage(message.payload);
        if (image)
          Check(talvo::EncodeSysopImage(*image).substr(talvo::kSysopHeaderSize) == message.payload);
      }
      taken += talvo::EncodeSysopMessage(message.type, message.payload);
    }
    if (result == SysopMessageReader::Result::kMalformed)
      broken = true;
  }
  Check(bytes.compare(0, taken.size(), taken) == 0);
  return 0;
}
