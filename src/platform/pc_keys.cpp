#include "platform/pc_keys.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <iterator>
#include <optional>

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

// A sequence's key: a PC scan code, or a plain character where the key types one.
struct SequenceKey {
  char final;
  int scanCode;
  char plain = 0;
};

std::string KeyText(const SequenceKey& key) {
  return key.plain != 0 ? std::string{key.plain} : Extended(key.scanCode);
}

std::string FindKey(const SequenceKey* begin, const SequenceKey* end, char final) {
  for (const SequenceKey* key = begin; key != end; ++key) {
    if (key->final == final)
      return KeyText(*key);
  }
  return {};
}

// The cursor keys, Home and End: CSI or SS3 and a letter.
constexpr SequenceKey kLetterKeys[] = {
    {'A', 0x48}, {'B', 0x50}, {'C', 0x4D}, {'D', 0x4B}, {'H', 0x47}, {'F', 0x4F},
};

// SS3 alone: the function keys F1-F4 and the numeric keypad in application mode, read as
// the PC reads its keypad without Num Lock.
constexpr SequenceKey kSs3OnlyKeys[] = {
    {'P', 0x3B},
    {'Q', 0x3C},
    {'R', 0x3D},
    {'S', 0x3E},
    // Enter and the operators.
    {'M', 0, kEnter},
    {'j', 0, '*'},
    {'k', 0, '+'},
    {'l', 0, ','},
    {'m', 0, '-'},
    {'o', 0, '/'},
    {'X', 0, '='},
    // 0 to 9 and the point: Ins, End, Down, PgDn, Left, (5: none), Right, Home, Up, PgUp, Del.
    {'p', 0x52},
    {'q', 0x4F},
    {'r', 0x50},
    {'s', 0x51},
    {'t', 0x4B},
    {'v', 0x4D},
    {'w', 0x47},
    {'x', 0x48},
    {'y', 0x49},
    {'n', 0x53},
};

// VT220 and rxvt: CSI, a number and "~".
int ScanCodeOfTildeKey(const std::string& number) {
  struct Entry {
    const char* number;
    int scanCode;
  };
  static const Entry kTable[] = {
      {"1", 0x47},  {"2", 0x52},  {"3", 0x53},  {"4", 0x4F},  {"5", 0x49},
      {"6", 0x51},  {"7", 0x47},  {"8", 0x4F},  {"11", 0x3B}, {"12", 0x3C},
      {"13", 0x3D}, {"14", 0x3E}, {"15", 0x3F}, {"17", 0x40}, {"18", 0x41},
      {"19", 0x42}, {"20", 0x43}, {"21", 0x44}, {"23", 0x85}, {"24", 0x86},
  };
  for (const Entry& entry : kTable) {
    if (number == entry.number)
      return entry.scanCode;
  }
  return 0;
}

// The key number of parameters "n" or "n;1" (modifier 1 is none); nothing for a modified key
// or for parameters of any other form.
std::optional<std::string> UnmodifiedNumber(const std::string& parameters) {
  const size_t separator = parameters.find(';');
  if (separator != std::string::npos && parameters.substr(separator + 1) != "1")
    return std::nullopt;
  std::string number = parameters.substr(0, separator);
  if (number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return number;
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

std::string PcKeyOfSequence(const EscapeSequence& sequence) {
  if (sequence.introducer == '[' && sequence.parameters == "[") {
    if (sequence.final >= 'A' && sequence.final <= 'E')
      return Extended(0x3B + sequence.final - 'A');
    return {};
  }
  const std::optional<std::string> number = UnmodifiedNumber(sequence.parameters);
  if (!number)
    return {};
  if (sequence.introducer == '[' && sequence.final == '~') {
    const int scanCode = ScanCodeOfTildeKey(*number);
    return scanCode != 0 ? Extended(scanCode) : std::string{};
  }
  if (!number->empty() && *number != "1")
    return {};
  std::string key = FindKey(std::begin(kLetterKeys), std::end(kLetterKeys), sequence.final);
  if (!key.empty())
    return key;
  if (sequence.introducer == '[')
    return sequence.final == 'Z' ? Extended(0x0F) : std::string{};
  return FindKey(std::begin(kSs3OnlyKeys), std::end(kSs3OnlyKeys), sequence.final);
}

std::vector<std::string> PcKeyDecoder::Take(const CursesInput& input) {
  std::vector<std::string> keys;
  if (sequence_.Active()) {
    const bool escapeAlone = sequence_.AtEscape();
    if (const int scanCode = escapeAlone ? AltScanCode(input) : 0) {
      sequence_.Abandon();
      return {Extended(scanCode)};
    }
    // A key curses decoded, or a character beyond ASCII, is no part of a sequence.
    const bool oneByte = !input.isKeyCode && input.value > 0 && input.value < 0x80;
    if (!oneByte)
      sequence_.Abandon();
    switch (oneByte ? sequence_.Take(static_cast<unsigned char>(input.value))
                    : EscapeSequenceReader::Step::kOutside) {
      case EscapeSequenceReader::Step::kPending:
        return {};
      case EscapeSequenceReader::Step::kComplete:
        if (std::string key = PcKeyOfSequence(sequence_.Sequence()); !key.empty())
          return {key};
        return {};
      case EscapeSequenceReader::Step::kOutside:
        break;
    }
    // ESC and a printable character at once: a key held with Alt that the sysop's keys do
    // not use.
    if (escapeAlone && oneByte && input.value >= 0x20 && input.value < 0x7F)
      return {};
    if (escapeAlone)
      keys.push_back({kEscape});
  }
  std::string key = PcKeyOf(input);
  if (key == std::string{kEscape}) {
    sequence_.Start();
  } else if (!key.empty()) {
    keys.push_back(key);
  }
  return keys;
}

std::string PcKeyDecoder::InputDrained() {
  const bool escapeAlone = sequence_.AtEscape();
  sequence_.Abandon();
  if (!escapeAlone)
    return {};
  return {kEscape};
}

}  // namespace talvo
