/*
 * Checks the code page 437 table in both directions, UTF-8 encoding of code points and whole
 * texts, and the helpers that turn a ScreenImage's cells into UTF-8 rows or the caller's last
 * words. Each screen cell holds the attribute in its high byte and the character in its low byte.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/screen_text.h"

namespace talvo::testing {
namespace {

TEST(Cp437Table, ShowsTheGlyphsOfThePcCodePage) {
  struct Case {
    unsigned char byte;
    char32_t codePoint;
  };
  // Byte 0x00 shows as a blank, the same glyph as 0x20, which is why the round-trip test starts at
  // 0x01.
  const std::vector<Case> cases = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x1A, U'\u2192'}, {0x1F, U'\u25BC'},
      {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xC4, U'\u2500'},
      {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'},
      {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.codePoint) << "byte " << int{c.byte};
  }
}

TEST(Cp437Table, EveryByteButNulHasItsOwnCodePointAndMapsBack) {
  std::set<char32_t> seen;
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    const char32_t codePoint = Cp437ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_TRUE(seen.insert(codePoint).second) << "byte " << byte << " repeats a glyph";
    EXPECT_EQ(UnicodeToCp437(codePoint), byte);
  }
}

TEST(Cp437Table, CodePointsOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u0102'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u0080'), std::nullopt);
}

TEST(Cp437Utf8, EncodesEachLengthAndReplacesWhatIsNoCodePoint) {
  struct Case {
    char32_t codePoint;
    std::string utf8;
  };
  // The cases sit at the edges of each UTF-8 length; a surrogate or a value past U+10FFFF becomes
  // the replacement character U+FFFD.
  const std::vector<Case> cases = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {U'\u00C7', "\xC3\x87"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {U'\u2554', "\xE2\x95\x94"},
      {U'\uFFFF', "\xEF\xBF\xBF"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeUtf8(c.codePoint), c.utf8) << "U+" << std::hex << uint32_t{c.codePoint};
  }
}

TEST(Cp437Utf8, ConvertsATextByteForByte) {
  // The explicit length keeps the NUL, which comes out as a blank.
  EXPECT_EQ(Cp437ToUtf8(std::string("\xC9\xCD\xBB A\x00\xFE", 7)),
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 A \xE2\x96\xA0");
}

class Cp437ScreenText : public ::testing::Test {
 protected:
  // Fills consecutive cells from a 1-based row and column, each cell holding the attribute shifted
  // into the high byte over the character byte.
  void Write(int row, int column, const std::string& bytes, uint16_t attribute = 0x1F) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      image.cells[(row - 1) * ScreenImage::kColumns + column - 1 + static_cast<int>(i)] =
          static_cast<uint16_t>(attribute << 8 | static_cast<unsigned char>(bytes[i]));
    }
  }
  ScreenImage image;
};

// Row 1 loses its trailing blanks, row 2, holding only a blank, becomes an empty line, row 3 keeps
// its four leading blanks, and row 4 is outside the range.
TEST_F(Cp437ScreenText, PrintsTheRowsAskedForWithoutColoursOrTrailingBlanks) {
  Write(1, 1, "Returning you to DOS   ");
  Write(2, 80, " ");
  Write(3, 5, "\xC9\xCD\xBB");
  Write(4, 1, "not asked for");
  EXPECT_EQ(ScreenRowsAsUtf8(image, 1, 3),
            "Returning you to DOS\n\n    \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n");
}

// Rows past 25 are dropped, so 24 to 99 gives rows 24 and 25, and a range wholly below 1 gives
// nothing.
TEST_F(Cp437ScreenText, KeepsTheLastColumnAndClampsTheRows) {
  Write(25, 1, std::string(79, '-') + "|");
  EXPECT_EQ(ScreenRowsAsUtf8(image, 24, 99), "\n" + std::string(79, '-') + "|\n");
  EXPECT_EQ(ScreenRowsAsUtf8(image, -3, 0), "");
}

// With the cursor on row 21, the block is row 20 alone, since blank rows part it from row 8 and
// row 24 is below the cursor; with the cursor on 19, the block is rows 17 and 18.
TEST_F(Cp437ScreenText, LastWordsAreTheLastBlockOfTextAtOrAboveTheCursor) {
  Write(8, 20, "########");
  Write(20, 20, "File not found  Aborting.......");
  Write(24, 1, "status line");
  image.cursorRow = 21;
  EXPECT_EQ(LastWords(image), std::string(19, ' ') + "File not found  Aborting.......\n");

  Write(17, 1, "first");
  Write(18, 1, "second");
  image.cursorRow = 19;
  EXPECT_EQ(LastWords(image), "first\nsecond\n");
}

}  // namespace
}  // namespace talvo::testing
