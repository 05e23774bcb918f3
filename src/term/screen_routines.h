#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "term/screen.h"

namespace talvo {

using ScreenBuffer = std::array<uint16_t, Screen::kRows * Screen::kColumns>;

// Copies the whole local screen, character in the low byte, attribute in the high byte.
ScreenBuffer SaveScreen(const Screen& screen);

// Draws text in 8x8 block letters of the fill character (219 when fill is empty), top left
// at (row, column); cells of 0 bits stay as they are; characters 128 and up draw nothing.
void BigText(Screen& screen, const std::string& text, const std::string& fill, int row, int column,
             uint8_t attribute);

// Foreground 0-31 (16 and up blink) and background to an attribute byte, and back.
uint8_t PackAttr(int foreground, int background);
void UnpackAttr(uint8_t attribute, int& foreground, int& background);

// Erases the cell left of the local cursor (or the last of the row above at column 1; stays
// at the top left), leaves the cursor on it, and returns its 1-based position.
void TeletypeBackspace(Screen& screen, int& row, int& column);

}  // namespace talvo
