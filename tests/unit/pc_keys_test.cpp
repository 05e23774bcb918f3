/*
 * Checks how curses input becomes the bytes a PC keyboard would give. PcKeyOf maps one CursesInput
 * on its own, while PcKeyDecoder keeps state between calls, so that ESC followed by more input can
 * be read as an Alt key or as a terminal key sequence. Each decoder test feeds inputs through Take
 * and collects every string it returns, in order. Where a lone ESC may still be held, the test
 * then asks InputDrained for it. Char and Key build the two kinds of input, and Scan builds the
 * two-byte form of an extended key.
 */
#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string>
#include <vector>

namespace talvo::testing {
namespace {

// The false flag marks the value as a typed character, so it is never looked up as a curses key
// code.
CursesInput Char(int value) {
  return {false, value};
}
// The true flag marks the value as a curses key code, such as KEY_UP or KEY_F(n).
CursesInput Key(int value) {
  return {true, value};
}

// Gives NUL followed by the code, e.g. Scan(0x48) is the two bytes 0x00 0x48. The brace form keeps
// the leading NUL, where a C-string constructor would stop at it.
std::string Scan(int code) {
  return std::string{'\0', static_cast<char>(code)};
}

const std::string kEsc = "\x1b";

TEST(PcKeysSingle, PlainKeysAreTheirByteAndExtendedKeysNulAndScanCode) {
  struct Case {
    CursesInput input;
    std::string key;
  };
  // Several inputs share one result: CR, LF and KEY_ENTER all give CR, and 0x7F, 0x08 and
  // KEY_BACKSPACE all give a backspace.
  const std::vector<Case> cases = {
      {Char('a'), "a"},
      {Char('~'), "~"},
      {Char('\t'), "\t"},
      {Char('\r'), "\r"},
      {Char('\n'), "\r"},
      {Key(KEY_ENTER), "\r"},
      {Char(0x7F), "\b"},
      {Char(0x08), "\b"},
      {Key(KEY_BACKSPACE), "\b"},
      {Char(0x1B), kEsc},
      {Char(0x03), "\x03"},
      {Key(KEY_UP), Scan(0x48)},
      {Key(KEY_DOWN), Scan(0x50)},
      {Key(KEY_LEFT), Scan(0x4B)},
      {Key(KEY_RIGHT), Scan(0x4D)},
      {Key(KEY_HOME), Scan(0x47)},
      {Key(KEY_END), Scan(0x4F)},
      {Key(KEY_PPAGE), Scan(0x49)},
      {Key(KEY_NPAGE), Scan(0x51)},
      {Key(KEY_IC), Scan(0x52)},
      {Key(KEY_DC), Scan(0x53)},
      {Key(KEY_F(1)), Scan(0x3B)},
      {Key(KEY_F(5)), Scan(0x3F)},
      {Key(KEY_F(10)), Scan(0x44)},
      // Typed characters that code page 437 has arrive as its byte.
      {Char(0x00E9), "\x82"},
      {Char(0x2554), "\xC9"},
      {Char(0x00A0), "\xFF"},
  };
  // The message says whether the failing case was a character or a key code, since the same number
  // can be either.
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyOf(c.input), c.key)
        << (c.input.isKeyCode ? "key code " : "character ") << c.input.value;
  }
}

TEST(PcKeysSingle, KeysThePcDoesNotHaveGiveNothing) {
  // Every input here must give the empty string: NUL, characters code page 437 lacks, a negative
  // value, and key codes with no PC key, including a function key beyond those tested above.
  for (const CursesInput& input : {Char(0), Char(0x20AC), Char(0x0085), Char(-1), Key(KEY_MOUSE),
                                   Key(KEY_F(40)), Key(KEY_RESIZE), Key(0)}) {
    EXPECT_EQ(PcKeyOf(input), "") << (input.isKeyCode ? "key code " : "character ") << input.value;
  }
}

TEST(PcKeysSingle, ACharacterIsNeverTakenForTheKeyCodeOfTheSameNumber) {
  // U+0103 has the number of KEY_UP but is a letter code page 437 lacks.
  ASSERT_EQ(KEY_UP, 0x103);
  EXPECT_EQ(PcKeyOf(Char(KEY_UP)), "");
  // The reverse case: a key code with the number of 'a' is no key and gives nothing.
  EXPECT_EQ(PcKeyOf(Key('a')), "");
}

TEST(PcKeysDecoder, PairsEscWithXOrNIntoAltKeysDropsOtherAltKeysAndLetsEscStandAlone) {
  struct Case {
    const char* name;
    std::vector<CursesInput> inputs;
    std::vector<std::string> keys;
  };
  // "pairing used up" shows an Alt pairing takes only the one character after ESC. In "ESC then
  // unknown", the mouse key gives nothing but the held ESC is still released.
  const std::vector<Case> cases = {
      {"ESC alone", {Char(0x1B)}, {kEsc}},
      {"Alt-X", {Char(0x1B), Char('x')}, {Scan(0x2D)}},
      {"Alt-Shift-X", {Char(0x1B), Char('X')}, {Scan(0x2D)}},
      {"Alt-N", {Char(0x1B), Char('n')}, {Scan(0x31)}},
      {"Alt-Shift-N", {Char(0x1B), Char('N')}, {Scan(0x31)}},
      {"x alone", {Char('x')}, {"x"}},
      {"pairing used up", {Char(0x1B), Char('x'), Char('x')}, {Scan(0x2D), "x"}},
      {"Alt and a letter without a sysop key", {Char(0x1B), Char('a')}, {}},
      {"Alt and a digit", {Char(0x1B), Char('5')}, {}},
      {"ESC twice", {Char(0x1B), Char(0x1B)}, {kEsc, kEsc}},
      {"ESC then Up", {Char(0x1B), Key(KEY_UP)}, {kEsc, Scan(0x48)}},
      {"ESC then unknown", {Char(0x1B), Key(KEY_MOUSE)}, {kEsc}},
      {"ESC then Enter", {Char(0x1B), Char('\r')}, {kEsc, "\r"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    // A fresh decoder per case, so an ESC held by one case cannot pair with the next case's input.
    PcKeyDecoder decoder;
    std::vector<std::string> keys;
    for (const CursesInput& input : c.inputs) {
      for (const std::string& key : decoder.Take(input)) keys.push_back(key);
    }
    // Take returns nothing for a lone ESC, so in "ESC alone" the ESC reaches keys only through
    // InputDrained at the end.
    if (std::string alone = decoder.InputDrained(); !alone.empty())
      keys.push_back(alone);
    EXPECT_EQ(keys, c.keys) << c.name;
    // A second drain must give nothing, so draining also clears what was held.
    EXPECT_EQ(decoder.InputDrained(), "") << c.name << ": nothing may stay held";
  }
}

// The keys a sysop's terminal sends in forms its terminfo entry may lack (curses then passes
// ESC and the characters on), each followed by an "x" that must come through as typed.
TEST(PcKeysDecoder, ReadsTheUsualKeySequencesWhateverTermSaysAndDropsAnyOther) {
  struct Case {
    std::string afterEscape;
    std::string key;  // empty: dropped
  };
  // Several spellings lead to the same key, e.g. [1~, [7~, [H, OH, [1;1H and Ow all give Home. The
  // second group shows that a modifier parameter other than 1, an unknown final byte and an
  // overlong parameter list are all dropped.
  const std::vector<Case> cases = {
      {"[1~", Scan(0x47)},
      {"[7~", Scan(0x47)},
      {"[H", Scan(0x47)},
      {"OH", Scan(0x47)},
      {"[1;1H", Scan(0x47)},
      {"Ow", Scan(0x47)},
      {"[4~", Scan(0x4F)},
      {"[8~", Scan(0x4F)},
      {"[F", Scan(0x4F)},
      {"OF", Scan(0x4F)},
      {"[A", Scan(0x48)},
      {"OA", Scan(0x48)},
      {"[B", Scan(0x50)},
      {"[C", Scan(0x4D)},
      {"[D", Scan(0x4B)},
      {"OD", Scan(0x4B)},
      {"[2~", Scan(0x52)},
      {"[3~", Scan(0x53)},
      {"[5~", Scan(0x49)},
      {"[6~", Scan(0x51)},
      {"[11~", Scan(0x3B)},
      {"OP", Scan(0x3B)},
      {"[[A", Scan(0x3B)},
      {"[13~", Scan(0x3D)},
      {"OR", Scan(0x3D)},
      {"[[C", Scan(0x3D)},
      {"[15~", Scan(0x3F)},
      {"[[E", Scan(0x3F)},
      {"[17~", Scan(0x40)},
      {"[21~", Scan(0x44)},
      {"[23~", Scan(0x85)},
      {"[24~", Scan(0x86)},
      {"[Z", Scan(0x0F)},
      {"OM", "\r"},
      {"Ok", "+"},
      {"Ox", Scan(0x48)},
      // Held with Ctrl, Shift or Alt, or no key of the PC keyboard.
      {"[1;5A", ""},
      {"[1;3H", ""},
      {"[3;2~", ""},
      {"O5P", ""},
      {"[2$", ""},
      {"[2^", ""},
      {"[a", ""},
      {"Oa", ""},
      {"[25~", ""},
      {"[200~", ""},
      {"[?1;2c", ""},
      {"[E", ""},
      {"Ou", ""},
      {"[[F", ""},
      {"[1;2;3A", ""},
  };
  for (const Case& c : cases) {
    PcKeyDecoder decoder;
    // ESC goes in first, then each byte of the sequence as a typed character.
    std::vector<std::string> keys = decoder.Take(Char(0x1B));
    for (char byte : c.afterEscape) {
      for (const std::string& key : decoder.Take(Char(byte))) keys.push_back(key);
    }
    // The trailing x shows the decoder has left the sequence: it must come out as typed and, after
    // a dropped sequence, it is the only key.
    for (const std::string& key : decoder.Take(Char('x'))) keys.push_back(key);
    std::vector<std::string> expected;
    if (!c.key.empty())
      expected.push_back(c.key);
    expected.push_back("x");
    EXPECT_EQ(keys, expected) << "ESC " << c.afterEscape;
  }
}

TEST(PcKeysDecoder, ASequenceCutShortIsDroppedAndWhatCutItIsRead) {
  struct Case {
    const char* name;
    std::vector<CursesInput> inputs;
    std::vector<std::string> keys;
  };
  // In "ESC inside", the second ESC drops the first, unfinished sequence and starts a new one.
  // "nothing more came" shows that draining releases nothing for a partial sequence, unlike a lone
  // ESC.
  const std::vector<Case> cases = {
      {"Enter inside", {Char(0x1B), Char('['), Char('1'), Char('\r')}, {"\r"}},
      {"a decoded key inside", {Char(0x1B), Char('['), Char('1'), Key(KEY_UP)}, {Scan(0x48)}},
      {"ESC inside", {Char(0x1B), Char('['), Char(0x1B), Char('['), Char('A')}, {Scan(0x48)}},
      {"a letter beyond ASCII inside", {Char(0x1B), Char('O'), Char(0x00E9)}, {"\x82"}},
      {"nothing more came", {Char(0x1B), Char('['), Char('1')}, {}},
  };
  for (const Case& c : cases) {
    PcKeyDecoder decoder;
    std::vector<std::string> keys;
    for (const CursesInput& input : c.inputs) {
      for (const std::string& key : decoder.Take(input)) keys.push_back(key);
    }
    if (std::string alone = decoder.InputDrained(); !alone.empty())
      keys.push_back(alone);
    EXPECT_EQ(keys, c.keys) << c.name;
    // After each case the decoder must be back to plain input, with x coming out at once.
    EXPECT_EQ(decoder.Take(Char('x')), std::vector<std::string>{"x"}) << c.name;
  }
}

TEST(PcKeysDecoder, AFloodOfParametersIsCutOffAndLaterKeysAreRead) {
  PcKeyDecoder decoder;
  std::vector<std::string> keys = decoder.Take(Char(0x1B));
  decoder.Take(Char('['));
  // 200 bytes alternating '0' and ';' follow "ESC [", a parameter list with no final byte.
  for (int i = 0; i < 200; ++i) {
    for (const std::string& key : decoder.Take(Char(i % 2 ? ';' : '0'))) keys.push_back(key);
  }
  // Take(ESC) added nothing, so any key here comes from the flood itself. The decoder must stop
  // holding at some bound, though the test sets no exact one.
  EXPECT_FALSE(keys.empty()) << "the whole flood was dropped";
  EXPECT_EQ(decoder.Take(Char('x')), std::vector<std::string>{"x"});
}

TEST(PcKeysDecoder, ResetForgetsAHeldEsc) {
  PcKeyDecoder decoder;
  // A lone ESC is held, not returned.
  EXPECT_TRUE(decoder.Take(Char(0x1B)).empty());
  decoder.Reset();
  // After Reset, x comes out plain rather than pairing with the forgotten ESC, and nothing is left
  // to drain.
  EXPECT_EQ(decoder.Take(Char('x')), std::vector<std::string>{"x"});
  EXPECT_EQ(decoder.InputDrained(), "");
}

}  // namespace
}  // namespace talvo::testing
