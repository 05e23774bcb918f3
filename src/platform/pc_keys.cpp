#include "platform/pc_keys.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/cp437.h"

namespace talvo {
namespace {

constexpr char kEscape = 0x1B;
constexpr char kBackspace = 0x08;
constexpr char kEnter = 0x0D;

std::string Extended(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

std::string ExtendedKeyOf(int keyCode) {
  struct Entry {
    int keyCode;
    int scanCode;
  };
  static const Entry kTable[] = {
      {KEY_UP, 0x48},
      {KEY_DOWN, 0x50},
      {KEY_LEFT, 0x4B},
      {KEY_RIGHT, 0x4D},
      {KEY_HOME, 0x47},
      {KEY_END, 0x4F},
      {KEY_PPAGE, 0x49},
      {KEY_NPAGE, 0x51},
      {KEY_IC, 0x52},
      {KEY_DC, 0x53},
      {KEY_BTAB, 0x0F},
      // The keypad's corners where the terminal reports them apart.
      {KEY_A1, 0x47},
      {KEY_A3, 0x49},
      {KEY_C1, 0x4F},
      {KEY_C3, 0x51},
      {KEY_F(11), 0x85},
      {KEY_F(12), 0x86},
  };
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(10))
    return Extended(0x3B + keyCode - KEY_F(1));
  for (const Entry& entry : kTable) {
    if (entry.keyCode == keyCode)
      return Extended(entry.scanCode);
  }
  return {};
}

std::string PlainKeyOf(int character) {
  switch (character) {
    case '\r':
    case '\n':
      return {kEnter};
    case 0x7F:
      return {kBackspace};
    case 0:
      // A lone NUL would read as the start of an extended key.
      return {};
  }
  if (character > 0 && character < 0x7F)
    return {static_cast<char>(character)};
  if (character < 0)
    return {};
  std::optional<unsigned char> byte = UnicodeToCp437(static_cast<char32_t>(character));
  if (!byte)
    return {};
  return {static_cast<char>(*byte)};
}

int AltScanCode(const CursesInput& input) {
  if (input.isKeyCode)
    return 0;
  switch (input.value) {
    case 'x':
    case 'X':
      return 0x2D;
    case 'n':
    case 'N':
      return 0x31;
  }
  return 0;
}

}  // namespace

std::string PcKeyOf(const CursesInput& input) {
  if (!input.isKeyCode)
    return PlainKeyOf(input.value);
  switch (input.value) {
    case KEY_BACKSPACE:
      return {kBackspace};
    case KEY_ENTER:
      return {kEnter};
  }
  return ExtendedKeyOf(input.value);
}

std::vector<std::string> PcKeyDecoder::Take(const CursesInput& input) {
  std::vector<std::string> keys;
  if (escapeHeld_) {
    escapeHeld_ = false;
    if (int scanCode = AltScanCode(input))
      return {Extended(scanCode)};
    keys.push_back({kEscape});
  }
  std::string key = PcKeyOf(input);
  if (key == std::string{kEscape}) {
    escapeHeld_ = true;
  } else if (!key.empty()) {
    keys.push_back(key);
  }
  return keys;
}

std::string PcKeyDecoder::InputDrained() {
  if (!escapeHeld_)
    return {};
  escapeHeld_ = false;
  return {kEscape};
}

}  // namespace talvo
