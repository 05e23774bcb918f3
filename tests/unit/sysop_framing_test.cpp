/*
 * Tests the sysop wire framing, where each message is a type byte, a two-byte length, then the
 * payload, built by EncodeSysopImage, EncodeSysopKey or EncodeSysopMessage. SysopMessageReader
 * takes bytes through Feed in any chunking, and Next yields kMessage, kNeedMore or kMalformed;
 * once it reports kMalformed it stays that way. DecodeSysopImage turns an image payload back into
 * a ScreenImage and checks its size and cursor range.
 */
#include "platform/sysop_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::testing {
namespace {

using Result = SysopMessageReader::Result;

ScreenImage SampleImage() {
  ScreenImage image;
  for (std::size_t i = 0; i < image.cells.size(); ++i)
    image.cells[i] = static_cast<uint16_t>((i * 7919) & 0xFFFF);
  // Row 25 and column 80 are the largest values the decoder accepts; 26 and 81 are refused below.
  image.cursorRow = 25;
  image.cursorColumn = 80;
  image.cursorVisible = false;
  return image;
}

TEST(SysopFraming, AnImageSurvivesTheTripByteForByteEvenFedOneByteAtATime) {
  const ScreenImage sent = SampleImage();
  const std::string bytes = EncodeSysopImage(sent) + EncodeSysopKey(std::string("\0\x42", 2));
  // A 3-byte header plus the 4003-byte image payload, then a 3-byte header plus the two-byte
  // extended key.
  ASSERT_EQ(bytes.size(), 3 + 4003 + 3 + 2u);
  // The length is big-endian: 0x0f * 256 + 0xa3 = 3840 + 163 = 4003.
  EXPECT_EQ(bytes.substr(0, 3), std::string("I\x0f\xa3", 3));

  SysopMessageReader reader;
  std::vector<SysopMessage> messages;
  // Feeding single bytes splits every header and payload, and Next is drained after each byte
  // until it stops yielding messages.
  for (char byte : bytes) {
    reader.Feed(&byte, 1);
    SysopMessage message;
    while (reader.Next(message) == Result::kMessage) messages.push_back(message);
  }
  ASSERT_EQ(messages.size(), 2u);
  ASSERT_EQ(messages[0].type, SysopMessageType::kImage);
  const std::optional<ScreenImage> received = DecodeSysopImage(messages[0].payload);
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->cells, sent.cells);
  EXPECT_EQ(received->cursorRow, 25);
  EXPECT_EQ(received->cursorColumn, 80);
  EXPECT_FALSE(received->cursorVisible);
  EXPECT_EQ(messages[1].type, SysopMessageType::kKey);
  EXPECT_EQ(messages[1].payload, std::string("\0\x42", 2));
}

TEST(SysopFraming, OnlyOnePcKeyCanBeEncoded) {
  EXPECT_EQ(EncodeSysopKey("a"), std::string("K\0\x01"
                                             "a",
                                             4));
  // An extended key is two bytes with a NUL first; a plain key is one byte other than NUL.
  EXPECT_EQ(EncodeSysopKey(std::string("\0\x2d", 2)), std::string("K\0\x02\0\x2d", 5));
  for (const std::string& notAKey :
       {std::string(), std::string("\0", 1), std::string("ab"), std::string("\0\0\0", 3)})
    EXPECT_EQ(EncodeSysopKey(notAKey), "") << notAKey.size();
}

TEST(SysopFraming, AMessageOutOfBoundsBreaksTheStreamForGood) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"unknown type", std::string("X\0\x01z", 4)},
      {"key of three bytes", std::string("K\0\x03\0\x01\x02", 6)},
      {"empty key", std::string("K\0\0", 3)},
      {"NUL key alone", std::string("K\0\x01\0", 4)},
      {"two plain bytes as one key", std::string("K\0\x02xy", 5)},
      {"bell with a payload", std::string("B\0\x01!", 4)},
      {"image one byte short", std::string("I\x0f\xa2", 3)},
      {"oversized length", std::string("I\xff\xff", 3)},
  };
  for (const Case& c : cases) {
    SysopMessageReader reader;
    reader.Feed(c.bytes.data(), c.bytes.size());
    SysopMessage message;
    // The header alone is enough to reject a message: a length that does not fit the type is
    // refused before any payload arrives, as the one-byte-short image case shows.
    EXPECT_EQ(reader.Next(message), Result::kMalformed) << c.what;
    const std::string good = EncodeSysopKey("a");
    reader.Feed(good.data(), good.size());
    // The reader stays broken, so a valid key fed afterwards is refused too.
    EXPECT_EQ(reader.Next(message), Result::kMalformed) << c.what << " (afterwards)";
  }
}

TEST(SysopFraming, APartialMessageWaitsForTheRest) {
  const std::string key = EncodeSysopKey("q");
  SysopMessageReader reader;
  SysopMessage message;
  // With nothing fed yet, Next reports kNeedMore rather than an error.
  EXPECT_EQ(reader.Next(message), Result::kNeedMore);
  reader.Feed(key.data(), 2);
  EXPECT_EQ(reader.Next(message), Result::kNeedMore);
  reader.Feed(key.data() + 2, key.size() - 2);
  ASSERT_EQ(reader.Next(message), Result::kMessage);
  EXPECT_EQ(message.payload, "q");
  EXPECT_EQ(reader.Next(message), Result::kNeedMore);
}

TEST(SysopFraming, AnImageWithTheCursorOffTheScreenIsRefused) {
  struct Case {
    int row, column, visible;
  };
  for (const Case& c :
       {Case{0, 1, 1}, Case{26, 1, 1}, Case{1, 0, 1}, Case{1, 81, 1}, Case{1, 1, 2}}) {
    std::string payload = EncodeSysopImage(ScreenImage{}).substr(kSysopHeaderSize);
    // The payload is 4000 bytes of cells, then the row, the column and the visible flag. Rows run
    // 1 to 25, columns 1 to 80, and the flag is 0 or 1.
    payload[4000] = static_cast<char>(c.row);
    payload[4001] = static_cast<char>(c.column);
    payload[4002] = static_cast<char>(c.visible);
    EXPECT_FALSE(DecodeSysopImage(payload).has_value()) << c.row << "," << c.column;
  }
  // A payload shorter than 4003 bytes is refused.
  EXPECT_FALSE(DecodeSysopImage("short").has_value());
}

}  // namespace
}  // namespace talvo::testing
