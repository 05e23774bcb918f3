#pragma once

#include <cstdint>
#include <string>

#include "platform/sysop_console.h"

namespace talvo {

// The local text screen: 80x25 cells of a CP437 character and a PC attribute (bits 0-3
// foreground, 4-6 background, 7 blink), a cursor, a current colour and a text window of
// rows that scroll. Pure memory; the sysop console shows it. Rows and columns are 1-based.
class Screen {
 public:
  static constexpr int kRows = ScreenImage::kRows;
  static constexpr int kColumns = ScreenImage::kColumns;

  Screen();

  // Cursor.
  void Locate(int row, int column);  // clamped to the screen
  int Row() const { return image_.cursorRow; }
  int Column() const { return image_.cursorColumn; }
  void ShowCursor(bool visible) { image_.cursorVisible = visible; }

  // Current colour: foreground 0-31 (16 and up blink), background 0-15, packed as PackAttr.
  void SetColour(int foreground, int background);
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  uint8_t Attribute() const { return attribute_; }

  // Text window: the rows that line ends scroll and clearing empties.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return windowTop_; }
  int WindowBottom() const { return windowBottom_; }

  // Teletype output at the cursor in the current colour: a character is put and the cursor
  // moves on, wrapping at column 80 and scrolling the window at its bottom.
  void PutCharacter(uint8_t ch);
  void CarriageReturn();
  void LineFeed();          // next row, scrolling the window at its bottom
  void NewLine();           // carriage return and line feed
  void ClearWindow();       // blanks in the current colour; cursor to the window's top left
  void ClearToEndOfLine();  // from the cursor, in the current colour; cursor stays
  void ScrollWindowUp();
  void Ring() { bellPending_ = true; }
  // True once for every bell rung since the last call.
  bool TakeBell();

  // Direct cell access, as the video memory was.
  void SetCell(int row, int column, uint8_t ch, uint8_t attribute);
  uint8_t CharAt(int row, int column) const;
  uint8_t AttributeAt(int row, int column) const;
  // The 80 characters of a row as CP437 bytes.
  std::string RowText(int row) const;

  const ScreenImage& Image() const { return image_; }
  void Restore(const ScreenImage& image) { image_ = image; }

 private:
  ScreenImage image_;
  uint8_t attribute_ = 0x07;
  int windowTop_ = 1;
  int windowBottom_ = kRows;
  bool bellPending_ = false;
};

}  // namespace talvo
