#pragma once

#include <string>

#include "term/terminal.h"

namespace talvo {

// How ShowText shows one text; the defaults show it at the cursor in white on black.
struct TextStyle {
  int fg = 15;
  int bg = 0;
  int blink = 0;
  int beep = 0;
  int row = 0;
  int col = 0;
  int newLine = 0;
  int centre = 0;
  int textCase = 0;  // 1 upper-case, -1 lower-case
  int markup = 0;

  TextStyle() = default;
  explicit TextStyle(int foreground) : fg(foreground) {}
  TextStyle Bg(int b) const {
    TextStyle s = *this;
    s.bg = b;
    return s;
  }
  TextStyle Blink() const {
    TextStyle s = *this;
    s.blink = 1;
    return s;
  }
  TextStyle Bell() const {
    TextStyle s = *this;
    s.beep = 1;
    return s;
  }
  TextStyle At(int r, int c) const {
    TextStyle s = *this;
    s.row = r;
    s.col = c;
    return s;
  }
  TextStyle Nl() const {
    TextStyle s = *this;
    s.newLine = 1;
    return s;
  }
  TextStyle Ctr() const {
    TextStyle s = *this;
    s.centre = 1;
    return s;
  }
  TextStyle Mk() const {
    TextStyle s = *this;
    s.markup = 1;
    return s;
  }
  TextStyle Case(int c) const {
    TextStyle s = *this;
    s.textCase = c;
    return s;
  }
};

// Shows a text to the caller and on the local screen at the tracked cursor, with colour
// codes when asked. Returns the text after its case change.
std::string ShowText(Terminal& term, std::string text, const TextStyle& style);

// The two ANSI pieces of a colour pair: ESC [i;3f; and 4bm.
void ColorSequences(bool colorOn, int fg, int bg, std::string& fgSeq, std::string& bgSeq);

// Both pieces together.
std::string ColourPair(bool colorOn, int fg, int bg);

// Removes modifier-and-code groups ("%*}", "*}", "%}" ...) from position start (1-based) on.
void StripMarkup(std::string& text, int start);

}  // namespace talvo
