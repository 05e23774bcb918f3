#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string>
#include <vector>

namespace talvo::testing {
namespace {

CursesInput Char(int value) {
  return {false, value};
}
CursesInput Key(int value) {
  return {true, value};
}

std::string Scan(int code) {
  return std::string{'\0', static_cast<char>(code)};
}

const std::string kEsc = "\x1b";

TEST(PcKeysSingle, PlainKeysAreTheirByteAndExtendedKeysNulAndScanCode) {
  struct Case {
    CursesInput input;
    std::string key;
  };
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
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyOf(c.input), c.key)
        << (c.input.isKeyCode ? "key code " : "character ") << c.input.value;
  }
}

TEST(PcKeysSingle, KeysThePcDoesNotHaveGiveNothing) {
  for (const CursesInput& input : {Char(0), Char(0x20AC), Char(0x0085), Char(-1), Key(KEY_MOUSE),
                                   Key(KEY_F(40)), Key(KEY_RESIZE), Key(0)}) {
    EXPECT_EQ(PcKeyOf(input), "") << (input.isKeyCode ? "key code " : "character ") << input.value;
  }
}

TEST(PcKeysSingle, ACharacterIsNeverTakenForTheKeyCodeOfTheSameNumber) {
  // U+0103 has the number of KEY_UP but is a letter code page 437 lacks.
  ASSERT_EQ(KEY_UP, 0x103);
  EXPECT_EQ(PcKeyOf(Char(KEY_UP)), "");
  EXPECT_EQ(PcKeyOf(Key('a')), "");
}

TEST(PcKeysDecoder, PairsEscWithXOrNIntoAltKeysAndOtherwiseLetsItStandAlone) {
  struct Case {
    const char* name;
    std::vector<CursesInput> inputs;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"ESC alone", {Char(0x1B)}, {kEsc}},
      {"Alt-X", {Char(0x1B), Char('x')}, {Scan(0x2D)}},
      {"Alt-Shift-X", {Char(0x1B), Char('X')}, {Scan(0x2D)}},
      {"Alt-N", {Char(0x1B), Char('n')}, {Scan(0x31)}},
      {"Alt-Shift-N", {Char(0x1B), Char('N')}, {Scan(0x31)}},
      {"x alone", {Char('x')}, {"x"}},
      {"pairing used up", {Char(0x1B), Char('x'), Char('x')}, {Scan(0x2D), "x"}},
      {"ESC then a letter", {Char(0x1B), Char('a')}, {kEsc, "a"}},
      {"ESC twice", {Char(0x1B), Char(0x1B)}, {kEsc, kEsc}},
      {"ESC then Up", {Char(0x1B), Key(KEY_UP)}, {kEsc, Scan(0x48)}},
      {"ESC then unknown", {Char(0x1B), Key(KEY_MOUSE)}, {kEsc}},
      {"ESC then Enter", {Char(0x1B), Char('\r')}, {kEsc, "\r"}},
      {"nothing", {}, {}},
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
    EXPECT_EQ(decoder.InputDrained(), "") << c.name << ": nothing may stay held";
  }
}

TEST(PcKeysDecoder, ResetForgetsAHeldEsc) {
  PcKeyDecoder decoder;
  EXPECT_TRUE(decoder.Take(Char(0x1B)).empty());
  decoder.Reset();
  EXPECT_EQ(decoder.Take(Char('x')), std::vector<std::string>{"x"});
  EXPECT_EQ(decoder.InputDrained(), "");
}

}  // namespace
}  // namespace talvo::testing
