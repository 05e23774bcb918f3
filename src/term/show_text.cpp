/*
 * Builds and sends one piece of caller text. ShowText changes its case and prefixes an ANSI colour
 * pair. With markup on, it strips modifier groups from a plain copy and turns code-character pairs
 * in the coloured copy into colour stretches. It then positions the text with ESC [row;col f and
 * writes it to the local screen and the caller's line. The plain copy's length decides centring
 * and how far the tracked cursor moves, so escape bytes never count as columns.
 */
#include "term/show_text.h"

#include <algorithm>
#include <string_view>

#include "term/line_ends.h"

namespace talvo {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBell = '\a';
const std::string kColourReset = "\x1b[0m";
// Every colour pair is ESC [ i ; 3 f ; 4 b m.
constexpr size_t kPairLength = 10;

// The code characters in the order of their colours, light blue (9) to white (15).
constexpr std::string_view kCodeCharacters = "~`@^|{}";

bool IsCodeCharacter(char c) {
  return c != '\0' && kCodeCharacters.find(c) != std::string_view::npos;
}

int CodeColour(char code) {
  // '~' gives 9 and '}' gives 15; callers pass only code characters, so find does not return npos
  // here.
  return 9 + static_cast<int>(kCodeCharacters.find(code));
}

bool IsModifier(char c) {
  return c == '*' || c == '%';
}

// The PC palette order (blue first) against the ANSI order (red first).
char AnsiDigit(int pcColour) {
  return "04261537"[pcColour];
}

// Makes the colour pair at the start of s blink. A dark colour gets the blink digit in place
// of its intensity; a bright one keeps its bold pair and gets a blinking copy behind it.
void ApplyBlink(std::string& s, int colour) {
  if (colour <= 7) {
    // Index 2 is the intensity digit after ESC [, '0' for a dark pair; a bright pair becomes its
    // bold copy followed by the original with '5' there.
    s[2] = '5';
  } else {
    s.insert(0, s, 0, kPairLength);
    s[kPairLength + 2] = '5';
  }
}

void ChangeCase(std::string& text, int textCase) {
  for (char& c : text) {
    if (textCase == 1 && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    if (textCase == -1 && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
}

void EraseFirst(std::string& text, char c) {
  const size_t at = text.find(c);
  if (at != std::string::npos)
    text.erase(at, 1);
}

// Turns every pair of code characters in the coloured text into colour sequences, and drops
// the code characters from the plain copy. After a stretch the base colour resumes.
void ExpandCodePairs(std::string& coloured, std::string& plain, bool colorOn,
                     const TextStyle& style) {
  size_t from = 0;
  while (true) {
    const auto found = std::find_if(coloured.begin() + static_cast<std::ptrdiff_t>(from),
                                    coloured.end(), IsCodeCharacter);
    if (found == coloured.end())
      return;
    const size_t open = static_cast<size_t>(found - coloured.begin());
    const char code = *found;
    from = open + 1;
    // An opening code with no matching one later stays as text, and the search goes on after it.
    const size_t close = coloured.find(code, open + 1);
    if (close == std::string::npos)
      continue;

    EraseFirst(plain, code);
    EraseFirst(plain, code);

    int colour = CodeColour(code);
    bool blink = false;
    size_t prefixLength = open;
    const char before = coloured[open - 1];
    const char twoBefore = coloured[open - 2];
    // '*' before the code darkens it by 8, '%' makes it blink, and "*%" or "%*" do both; the
    // modifiers are cut from the kept prefix, so "*~dim~" shows "dim" in colour 1.
    if (IsModifier(before) && IsModifier(twoBefore) && before != twoBefore) {
      prefixLength = open - 2;
      colour -= 8;
      blink = true;
    } else if (before == '*') {
      prefixLength = open - 1;
      colour -= 8;
    } else if (before == '%') {
      prefixLength = open - 1;
      blink = true;
    }

    std::string inner =
        ColourPair(colorOn, colour, style.bg) + coloured.substr(open + 1, close - open - 1);
    if (blink)
      ApplyBlink(inner, colour);
    std::string tail = ColourPair(colorOn, style.fg, style.bg) + coloured.substr(close + 1);
    if (style.blink != 0)
      ApplyBlink(tail, style.fg);
    // The inserted escape sequences hold none of the code characters, so resuming at open+1 in the
    // rebuilt string only finds codes from the text.
    coloured = coloured.substr(0, prefixLength) + kColourReset + inner + kColourReset + tail;
  }
}

}  // namespace

std::string ColourPair(bool colorOn, int fg, int bg) {
  std::string fgSeq;
  std::string bgSeq;
  ColorSequences(colorOn, fg, bg, fgSeq, bgSeq);
  return fgSeq + bgSeq;
}

void ColorSequences(bool colorOn, int fg, int bg, std::string& fgSeq, std::string& bgSeq) {
  fgSeq = std::string(1, kEsc);
  // Colours 0-7 get a normal-intensity pair and 8-15 a bold one; colour off or any other value
  // gives bold white. With the 4bm part every pair is 10 bytes, which ApplyBlink relies on.
  if (colorOn && fg >= 0 && fg <= 7) {
    fgSeq += std::string("[0;3") + AnsiDigit(fg) + ";";
  } else if (colorOn && fg >= 8 && fg <= 15) {
    fgSeq += std::string("[1;3") + AnsiDigit(fg - 8) + ";";
  } else {
    fgSeq += "[1;37;";
  }
  // Only backgrounds 1-7 are coloured; 0 and anything else give black.
  if (colorOn && bg >= 1 && bg <= 7) {
    bgSeq = std::string("4") + AnsiDigit(bg) + "m";
  } else {
    bgSeq = "40m";
  }
}

void StripMarkup(std::string& text, int start) {
  const int lengthOnEntry = static_cast<int>(text.size());
  // The bound is the entry length while erasures shorten the text; the size checks keep indexes
  // inside. The three-character group is tested first, then a two-character group at the same
  // position, so "a*}b" becomes "ab".
  for (int i = std::max(start, 1); i <= lengthOnEntry; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    if (at + 3 <= text.size() && IsModifier(text[at]) && IsModifier(text[at + 1]) &&
        text[at] != text[at + 1] && IsCodeCharacter(text[at + 2])) {
      text.erase(at, 3);
    }
    if (at + 2 <= text.size() && IsModifier(text[at]) && IsCodeCharacter(text[at + 1])) {
      text.erase(at, 2);
    }
  }
}

std::string ShowText(Terminal& term, std::string text, const TextStyle& style) {
  const CallerRecord& caller = term.caller;
  if (style.row != 0)
    term.CursorRow = style.row;
  if (style.col != 0)
    term.CursorColumn = style.col;
  ChangeCase(text, style.textCase);

  std::string coloured = ColourPair(caller.ColorOn, style.fg, style.bg) + text;
  if (style.blink != 0)
    ApplyBlink(coloured, style.fg);
  std::string plain = text;

  if (style.markup != 0) {
    const size_t star = plain.find('*');
    const size_t percent = plain.find('%');
    if (star != std::string::npos || percent != std::string::npos) {
      const bool both = star != std::string::npos && percent != std::string::npos;
      // With both modifiers present, stripping starts at the earlier one (1-based); otherwise it
      // starts at the beginning.
      StripMarkup(plain, both ? static_cast<int>(std::min(star, percent)) + 1 : 1);
    }
    if (!term.RawEcho)
      ExpandCodePairs(coloured, plain, caller.ColorOn, style);
  }

  term.CursorRow = std::clamp(term.CursorRow, 1, kLastRow);
  term.CursorColumn = std::clamp(term.CursorColumn, 1, kLastColumn);
  const int plainLength = static_cast<int>(plain.size());
  if (style.centre == 1 && plainLength <= kLastColumn) {
    const int pad = kLastColumn - plainLength;
    // A 20-character text gets pad 60 and column 30; with pad 0 or 1 the column is 1, and a text
    // over 80 keeps its column.
    term.CursorColumn = pad > 1 ? pad / 2 : 1;
  }

  std::string output = plain;
  if (caller.AnsiOn) {
    output = std::string(1, kEsc) + "[" + std::to_string(term.CursorRow) + ";" +
             std::to_string(term.CursorColumn) + "f" + (caller.ColorOn ? coloured : plain) +
             kColourReset;
  }
  if (caller.ScreenOn) {
    term.screen.Locate(term.CursorRow, term.CursorColumn);
    term.consoleDevice.Write(term.screen, output);
  }
  if (!caller.LocalMode) {
    if (style.beep != 0)
      output += kBell;
    term.line.SendString(output);
  }

  term.CursorColumn = std::min(term.CursorColumn + plainLength, kLastColumn);
  if (style.newLine != 0)
    NewLines(term, 1);
  term.screen.SetColour(15, 0);
  term.RawEcho = false;
  return text;
}

}  // namespace talvo
