/*
 * Turns a ScreenImage's rows into UTF-8 text: each row's low bytes are taken with trailing blanks
 * and NULs trimmed, converted from CP437, and LastWords picks the block of rows to show.
 */
#include "platform/screen_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace talvo {

namespace {

// A row's characters as CP437 bytes; NUL and the blank both show as nothing.
std::string RowBytes(const ScreenImage& image, int row) {
  std::string bytes;
  for (int column = 0; column < ScreenImage::kColumns; ++column) {
    bytes += static_cast<char>(image.cells[(row - 1) * ScreenImage::kColumns + column] & 0xFF);
  }
  // For a row of only blanks and NULs, find_last_not_of returns npos, and npos + 1 wraps to 0, so
  // the whole row is erased.
  bytes.erase(bytes.find_last_not_of(std::string{' ', '\0'}) + 1);
  return bytes;
}

}  // namespace

std::string ScreenRowsAsUtf8(const ScreenImage& image, int firstRow, int lastRow) {
  std::string text;
  const int last = std::min(lastRow, ScreenImage::kRows);
  for (int row = std::max(firstRow, 1); row <= last; ++row) {
    text += Cp437ToUtf8(RowBytes(image, row)) + "\n";
  }
  return text;
}

std::string LastWords(const ScreenImage& image) {
  int last = std::clamp(image.cursorRow, 1, ScreenImage::kRows);
  while (last >= 1 && RowBytes(image, last).empty()) --last;
  if (last < 1)
    return {};
  // With text on rows 3 to 5, a blank row 2 and the cursor on row 5, first stops at 3 and rows 3
  // to 5 are returned.
  int first = last;
  while (first > 1 && !RowBytes(image, first - 1).empty()) --first;
  return ScreenRowsAsUtf8(image, first, last);
}

void PrintLastWords(const ScreenImage& image) {
  const std::string text = LastWords(image);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace talvo
