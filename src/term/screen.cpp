/*
 * Keeps the local screen as a flat row-major array of 16-bit cells plus the cursor in a
 * ScreenImage, with teletype output on top of it. Scrolling and clearing stay between windowTop_
 * and windowBottom_, while the cursor may be anywhere on the 25 rows. Bells are only flagged here,
 * for TakeBell to hand on.
 */
#include "term/screen.h"

#include <algorithm>

#include "term/screen_routines.h"

namespace talvo {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kDefaultAttribute = 0x07;

uint16_t Cell(uint8_t ch, uint8_t attribute) {
  // Character in the low byte, attribute in the high: 'A' (65) with 0x07 is 0x0741.
  return static_cast<uint16_t>(ch | (attribute << 8));
}

bool OnScreen(int row, int column) {
  return row >= 1 && row <= Screen::kRows && column >= 1 && column <= Screen::kColumns;
}

size_t CellIndex(int row, int column) {
  // Row-major from 0: (1,1) is 0, (2,1) is 80, (25,80) is 1999.
  return static_cast<size_t>((row - 1) * Screen::kColumns + (column - 1));
}

}  // namespace

Screen::Screen() {
  image_.cells.fill(Cell(kBlank, kDefaultAttribute));
}

void Screen::Locate(int row, int column) {
  image_.cursorRow = std::clamp(row, 1, kRows);
  image_.cursorColumn = std::clamp(column, 1, kColumns);
}

void Screen::SetColour(int foreground, int background) {
  attribute_ = PackAttr(foreground, background);
}

void Screen::SetWindow(int top, int bottom) {
  windowTop_ = std::clamp(top, 1, kRows);
  // The bottom is clamped to at least the top, so SetWindow(10, 5) gives a one-row window at row
  // 10.
  windowBottom_ = std::clamp(bottom, windowTop_, kRows);
  Locate(windowTop_, 1);
}

void Screen::PutCharacter(uint8_t ch) {
  SetCell(Row(), Column(), ch, attribute_);
  // At column 80 the character is written first, then the cursor wraps to column 1 of the next
  // row.
  if (Column() < kColumns) {
    ++image_.cursorColumn;
    return;
  }
  NewLine();
}

void Screen::CarriageReturn() {
  image_.cursorColumn = 1;
}

void Screen::LineFeed() {
  if (Row() == windowBottom_) {
    ScrollWindowUp();
    return;
  }
  // Below the window bottom the cursor moves down to row 25 without scrolling, and stays at row
  // 25.
  if (Row() < kRows)
    ++image_.cursorRow;
}

void Screen::NewLine() {
  CarriageReturn();
  LineFeed();
}

void Screen::ClearWindow() {
  for (int row = windowTop_; row <= windowBottom_; ++row) {
    for (int column = 1; column <= kColumns; ++column) SetCell(row, column, kBlank, attribute_);
  }
  Locate(windowTop_, 1);
}

void Screen::ClearToEndOfLine() {
  for (int column = Column(); column <= kColumns; ++column)
    SetCell(Row(), column, kBlank, attribute_);
}

void Screen::ScrollWindowUp() {
  const auto first = image_.cells.begin() + static_cast<std::ptrdiff_t>(CellIndex(windowTop_, 1));
  const auto end =
      image_.cells.begin() + static_cast<std::ptrdiff_t>(CellIndex(windowBottom_, 1) + kColumns);
  // Shifts window rows top+1..bottom up by one, then blanks the bottom row in the current colour;
  // the cursor does not move.
  std::copy(first + kColumns, end, first);
  std::fill(end - kColumns, end, Cell(kBlank, attribute_));
}

bool Screen::TakeBell() {
  // Several Ring calls before one TakeBell give a single true.
  const bool rung = bellPending_;
  bellPending_ = false;
  return rung;
}

void Screen::SetCell(int row, int column, uint8_t ch, uint8_t attribute) {
  if (OnScreen(row, column))
    image_.cells[CellIndex(row, column)] = Cell(ch, attribute);
}

uint8_t Screen::CharAt(int row, int column) const {
  if (!OnScreen(row, column))
    return 0;
  return static_cast<uint8_t>(image_.cells[CellIndex(row, column)] & 0xFF);
}

uint8_t Screen::AttributeAt(int row, int column) const {
  if (!OnScreen(row, column))
    return 0;
  return static_cast<uint8_t>(image_.cells[CellIndex(row, column)] >> 8);
}

std::string Screen::RowText(int row) const {
  std::string text;
  if (row < 1 || row > kRows)
    return text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column)
    text.push_back(static_cast<char>(CharAt(row, column)));
  return text;
}

}  // namespace talvo
