#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// The console device: the ANSI driver that every mirrored byte string goes through
// (ESC [ r ; c f / H, ESC [ .. m, ESC [ 2 J, ESC [ 0 K, CR, LF, BS, BEL and printable bytes).
// Keeps its parse state between writes, so a sequence may be split across two writes.
class ConsoleDevice {
 public:
  void Write(Screen& screen, std::string_view bytes);

 private:
  enum class State { kGround, kEscape, kEscapeIntermediate, kCsi, kCsiIgnore };
  // Outside input decides what arrives here, so a sequence holds a bounded number of
  // parameters of bounded size; anything longer is dropped as malformed.
  static constexpr int kMaxParameters = 16;
  static constexpr int kMaxParameterValue = 9999;
  static constexpr int kAbsent = -1;

  void Step(Screen& screen, uint8_t byte);
  void Ground(Screen& screen, uint8_t byte);
  // Each returns false when the byte does not belong to the sequence and is input of its own.
  bool Escape(uint8_t byte);
  bool CsiParameter(uint8_t byte);
  void Dispatch(Screen& screen, uint8_t final);
  // The parameter at index, or fallback when it was left out.
  int Parameter(int index, int fallback) const;
  // A count or coordinate: left out or 0 both mean 1.
  int Count(int index) const;

  void CSI_CUP(Screen& screen);
  void CSI_CUU(Screen& screen);
  void CSI_CUD(Screen& screen);
  void CSI_CUF(Screen& screen);
  void CSI_CUB(Screen& screen);
  void CSI_ED(Screen& screen);
  void CSI_EL(Screen& screen);
  void CSI_SGR(Screen& screen);
  void CSI_SCP(const Screen& screen);
  void CSI_RCP(Screen& screen);

  State state_ = State::kGround;
  std::array<int, kMaxParameters> parameters_{};
  int parameterCount_ = 0;
  int savedRow_ = 1;
  int savedColumn_ = 1;
};

// BASIC-style local printing straight onto the screen, without the ANSI driver: bytes 28-31
// move the cursor right, left, up and down; CR, LF and BEL act; others are characters.
void PrintDirect(Screen& screen, std::string_view bytes);

}  // namespace talvo
