/*
 * Helpers on top of Screen: a copy of the cells, block letters drawn from 8x8 glyphs, colour
 * numbers packed into attribute bytes, and a teletype backspace. Writes go through SetCell and
 * Locate, so off-screen cells are skipped and the cursor is clamped.
 */
#include "term/screen_routines.h"

#include "term/glyphs.h"

namespace talvo {

namespace {

constexpr uint8_t kFullBlock = 219;
constexpr int kGlyphSize = 8;
constexpr uint8_t kFirstWithoutGlyph = 128;

}  // namespace

ScreenBuffer SaveScreen(const Screen& screen) {
  return screen.Image().cells;
}

void BigText(Screen& screen, const std::string& text, const std::string& fill, int row, int column,
             uint8_t attribute) {
  const uint8_t fillCharacter = fill.empty() ? kFullBlock : static_cast<uint8_t>(fill.front());
  for (int pixelRow = 0; pixelRow < kGlyphSize; ++pixelRow) {
    int x = column;
    for (const char c : text) {
      const auto ch = static_cast<uint8_t>(c);
      const uint8_t bits = ch < kFirstWithoutGlyph ? GlyphRows(ch)[pixelRow] : 0;
      // Bit 7 of a glyph row is the leftmost cell; x advances for every bit, drawn or not, so "AB"
      // at column 1 takes columns 1-8 and 9-16.
      for (int bit = kGlyphSize - 1; bit >= 0; --bit, ++x) {
        const int y = row + pixelRow;
        if ((bits >> bit & 1) == 0 || y < 1 || y > Screen::kRows || x < 1 || x > Screen::kColumns)
          continue;
        screen.SetCell(y, x, fillCharacter, attribute);
        // The cursor follows the pen, as the drawing did through the video BIOS.
        screen.Locate(y, x);
      }
    }
  }
}

uint8_t PackAttr(int foreground, int background) {
  // Foreground 20 and background 1 give 128 | 16 | 4 = 148 (0x94); UnpackAttr gives back 20 and 1.
  return static_cast<uint8_t>(((foreground & 16) * 8) | ((background & 15) * 16) |
                              (foreground & 15));
}

void UnpackAttr(uint8_t attribute, int& foreground, int& background) {
  foreground = (attribute & 15) + ((attribute & 0x80) != 0 ? 16 : 0);
  background = (attribute / 16) & 7;
}

void TeletypeBackspace(Screen& screen, int& row, int& column) {
  row = screen.Row();
  column = screen.Column();
  // At (5,1) this steps to (4,80); at (1,1) it stays and blanks that cell.
  if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = Screen::kColumns;
  }
  screen.SetCell(row, column, ' ', screen.Attribute());
  screen.Locate(row, column);
}

}  // namespace talvo
