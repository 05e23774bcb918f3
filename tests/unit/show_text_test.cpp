/*
 * Tests ShowText, which positions the cursor, colours text with ANSI sequences, turns pairs of
 * markup codes into coloured stretches and tracks the cursor. It can also mirror the output on the
 * local screen, and it returns the text after any case change. The fixture turns ANSI and colour
 * on, the mirror off and the call remote, so line.sent holds exactly the bytes sent; tests then
 * switch single flags. Styles are built by chaining on TextStyle: a colour number, At for row and
 * column, Mk for markup, then Blink, Ctr, Case, Bell and Nl. ColorSequences and StripMarkup are
 * also tested directly.
 */
#include "term/show_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

// E is the escape byte; R, the reset, closes every coloured stretch and ends every ANSI output.
const std::string E = "\x1b";
const std::string R = E + "[0m";

class ShowTextTest : public ::testing::Test, public CallFixture {
 protected:
  ShowTextTest() {
    call.caller.AnsiOn = true;
    call.caller.ColorOn = true;
    call.caller.ScreenOn = false;
    call.caller.LocalMode = false;
  }
  Terminal& term() { return call.term; }
};

TEST_F(ShowTextTest, WorkedExampleIsSentByteForByte) {
  // The style has no At, so the text goes at the tracked row and column, 3;1.
  term().CursorRow = 3;
  term().CursorColumn = 1;
  // Colour 14 gives bright yellow, 1;33 on black 40; the } pair gives bright white, after which
  // the yellow is sent again.
  ShowText(term(), "Please pick a }TWO DIGIT} number from 00 to 99: ", TextStyle(14).Mk());
  EXPECT_EQ(line.sent, E + "[3;1f" + E + "[1;33;40mPlease pick a " + R + E + "[1;37;40mTWO DIGIT" +
                           R + E + "[1;33;40m number from 00 to 99: " + R);
  EXPECT_EQ(term().CursorRow, 3);
  // Column 1 plus the 46 characters shown; the four markup bytes are not counted.
  EXPECT_EQ(term().CursorColumn, 47);
}

TEST_F(ShowTextTest, WorkedExampleWithoutAnsiIsThePlainSentence) {
  // Without ANSI no escapes go out, the markup is dropped and the cursor is tracked the same way.
  call.caller.AnsiOn = false;
  term().CursorRow = 3;
  ShowText(term(), "Please pick a }TWO DIGIT} number from 00 to 99: ", TextStyle(14).Mk());
  EXPECT_EQ(line.sent, "Please pick a TWO DIGIT number from 00 to 99: ");
  EXPECT_EQ(term().CursorColumn, 47);
}

// plain is what goes out with ANSI off; markup never counts toward the cursor column.
struct MarkupCase {
  const char* what;
  std::string text;
  int fg;
  bool blink;
  std::string coloured;  // between the positioning and the closing ESC [0m
  std::string plain;
};

const std::vector<MarkupCase>& MarkupCases() {
  // Codes ~ ` @ ^ | { } give bright blue, green, cyan, red, magenta, yellow and white. A * before
  // a code dims it to 0;, a % makes it blink, and the two combine in either order. A bright
  // blinking colour sends its 1; sequence and then a 5; one, while a dim one sends only the 5;
  // one. After each stretch the base colour follows the reset, both sequences if the base blinks.
  // A code with no partner is printed as a character.
  static const std::vector<MarkupCase> cases = {
      {"bright blink doubles the pair", "Hi", 12, true, E + "[1;31;40m" + E + "[5;31;40mHi", "Hi"},
      {"dark blink replaces intensity", "Hi", 4, true, E + "[5;31;40mHi", "Hi"},
      {"unpaired code is a character", "a~b", 7, false, E + "[0;37;40ma~b", "a~b"},
      {"modifier without code stays", "50% *off*", 7, false, E + "[0;37;40m50% *off*", "50% *off*"},
      {"asterisk darkens", "*^red^", 7, false,
       E + "[0;37;40m" + R + E + "[0;31;40mred" + R + E + "[0;37;40m", "red"},
      {"percent blinks", "%{warn{!", 7, false,
       E + "[0;37;40m" + R + E + "[1;33;40m" + E + "[5;33;40mwarn" + R + E + "[0;37;40m!", "warn!"},
      {"percent asterisk darkens and blinks", "%*}x}", 7, false,
       E + "[0;37;40m" + R + E + "[5;37;40mx" + R + E + "[0;37;40m", "x"},
      {"asterisk percent the same", "*%}x}", 7, false,
       E + "[0;37;40m" + R + E + "[5;37;40mx" + R + E + "[0;37;40m", "x"},
      {"base colour resumes after a nested stretch", "^red {yellow{ more^", 7, false,
       E + "[0;37;40m" + R + E + "[1;31;40mred " + R + E + "[1;33;40myellow" + R + E +
           "[0;37;40m more" + R + E + "[0;37;40m",
       "red yellow more"},
      {"blinking base blinks again after a stretch", "a~b~c", 10, true,
       E + "[1;32;40m" + E + "[5;32;40ma" + R + E + "[1;34;40mb" + R + E + "[1;32;40m" + E +
           "[5;32;40mc",
       "abc"},
      {"every code has its colour", "~1~`2`@3@^4^|5|{6{}7}", 2, false,
       E + "[0;32;40m" + R + E + "[1;34;40m1" + R + E + "[0;32;40m" + R + E + "[1;32;40m2" + R + E +
           "[0;32;40m" + R + E + "[1;36;40m3" + R + E + "[0;32;40m" + R + E + "[1;31;40m4" + R + E +
           "[0;32;40m" + R + E + "[1;35;40m5" + R + E + "[0;32;40m" + R + E + "[1;33;40m6" + R + E +
           "[0;32;40m" + R + E + "[1;37;40m7" + R + E + "[0;32;40m",
       "1234567"},
  };
  return cases;
}

TEST_F(ShowTextTest, MarkupCasesGiveTheirColouredAndPlainText) {
  for (const MarkupCase& c : MarkupCases()) {
    SCOPED_TRACE(c.what);
    // At(1, 1) puts every output in this loop at the top left, so each starts with ESC [1;1f.
    TextStyle style = TextStyle(c.fg).At(1, 1).Mk();
    if (c.blink)
      style = style.Blink();

    // The same style is shown twice, once with ANSI on and once with it off.
    line.sent.clear();
    call.caller.AnsiOn = true;
    ShowText(term(), c.text, style);
    EXPECT_EQ(line.sent, E + "[1;1f" + c.coloured + R);
    EXPECT_EQ(term().CursorColumn, 1 + static_cast<int>(c.plain.size()));

    line.sent.clear();
    call.caller.AnsiOn = false;
    ShowText(term(), c.text, style);
    EXPECT_EQ(line.sent, c.plain);
  }
}

// Without Mk the four bytes are plain text: column 5 + 4 = 9.
TEST_F(ShowTextTest, WithoutMarkupCodesAreOrdinaryCharacters) {
  ShowText(term(), "*^a^", TextStyle(7).At(2, 5));
  EXPECT_EQ(line.sent, E + "[2;5f" + E + "[0;37;40m*^a^" + R);
  EXPECT_EQ(term().CursorColumn, 9);
}

TEST_F(ShowTextTest, RawEchoShowsCodesAsTypedOnceAndIsCleared) {
  // RawEcho shows the codes as typed for one call only; ShowText clears it, so the second call
  // reads the } pair as white.
  term().RawEcho = true;
  ShowText(term(), "a}b}", TextStyle(12).At(1, 1).Mk());
  EXPECT_EQ(line.sent, E + "[1;1f" + E + "[1;31;40ma}b}" + R);
  EXPECT_FALSE(term().RawEcho);

  line.sent.clear();
  ShowText(term(), "a}b}", TextStyle(12).At(1, 1).Mk());
  // The trailing red sequence is the base colour resumed after the stretch, with nothing left to
  // show before the final reset.
  EXPECT_EQ(line.sent,
            E + "[1;1f" + E + "[1;31;40ma" + R + E + "[1;37;40mb" + R + E + "[1;31;40m" + R);
}

TEST_F(ShowTextTest, WithoutColourOnlyPositioningAndResetReachTheCaller) {
  // With colour off the codes are still removed and Blink is ignored; only the position and the
  // reset are sent.
  call.caller.ColorOn = false;
  ShowText(term(), "a}b}", TextStyle(12).At(4, 2).Mk().Blink());
  EXPECT_EQ(line.sent, E + "[4;2fab" + R);
}

TEST_F(ShowTextTest, EmptyTextOnlyMovesTheCursor) {
  // Empty text still sends the position, the colour and the reset; the cursor stays at 9;30.
  ShowText(term(), "", TextStyle(15).At(9, 30));
  EXPECT_EQ(line.sent, E + "[9;30f" + E + "[1;37;40m" + R);
  EXPECT_EQ(term().CursorRow, 9);
  EXPECT_EQ(term().CursorColumn, 30);
}

// position is the expected sequence after ESC; columnAfter is the tracked column afterwards.
struct PlaceCase {
  const char* what;
  int length;
  int row;
  int col;
  bool centre;
  std::string position;
  int columnAfter;
};

TEST_F(ShowTextTest, RowsAndColumnsAreClampedAndCentred) {
  // Centred text starts at (80 - length) / 2, at least 1, so ten characters start at 35 and empty
  // text at 40. Text over 80 is not centred and keeps its column. The column after is capped at
  // 80, rows are held within 1 to 23 and columns within 1 to 80, and column 0 means the tracked
  // column.
  const std::vector<PlaceCase> cases = {
      {"ten centred", 10, 5, 0, true, "[5;35f", 45},
      {"empty centred", 0, 5, 0, true, "[5;40f", 40},
      {"78 centred", 78, 5, 0, true, "[5;1f", 79},
      {"79 centred", 79, 5, 0, true, "[5;1f", 80},
      {"80 centred", 80, 5, 0, true, "[5;1f", 80},
      {"81 not centred", 81, 5, 7, true, "[5;7f", 80},
      {"100 capped", 100, 5, 3, false, "[5;3f", 80},
      {"row 24", 1, 24, 2, false, "[23;2f", 3},
      {"row 25", 1, 25, 2, false, "[23;2f", 3},
      {"negative row", 1, -4, 2, false, "[1;2f", 3},
      {"column 0 keeps the tracked column", 1, 6, 0, false, "[6;12f", 13},
      {"column past 80", 1, 6, 99, false, "[6;80f", 80},
      {"negative column", 1, 6, -5, false, "[6;1f", 2},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    line.sent.clear();
    // Reset each case so the column-0 case starts from a known 12 and earlier cases do not carry
    // over.
    term().CursorColumn = 12;
    TextStyle style = TextStyle(7).At(c.row, c.col);
    if (c.centre)
      style = style.Ctr();
    ShowText(term(), std::string(c.length, 'x'), style);
    // Only ESC and the position are compared; the rest depends on the length.
    EXPECT_EQ(line.sent.substr(0, c.position.size() + 1), E + c.position);
    EXPECT_EQ(term().CursorColumn, c.columnAfter);
  }
}

TEST_F(ShowTextTest, CaseChangesTheTextShownAndReturned) {
  // Case(1) upper-cases the letters but leaves the byte 0x82 as it is, and the cased text is both
  // sent and returned; Case(-1) lower-cases and Case(2) leaves the text alone.
  EXPECT_EQ(ShowText(term(), "Abc\x82z", TextStyle(7).At(1, 1).Case(1)), "ABC\x82Z");
  EXPECT_EQ(line.sent, E + "[1;1f" + E + "[0;37;40mABC\x82Z" + R);
  EXPECT_EQ(ShowText(term(), "AbC", TextStyle(7).Case(-1)), "abc");
  EXPECT_EQ(ShowText(term(), "AbC", TextStyle(7).Case(2)), "AbC");
}

TEST_F(ShowTextTest, BeepGoesToTheLineOnly) {
  call.caller.ScreenOn = true;
  // The BEL goes after the reset on the line; the mirrored screen records no bell even though it
  // is on.
  ShowText(term(), "x", TextStyle(7).At(1, 1).Bell());
  EXPECT_EQ(line.sent, E + "[1;1f" + E + "[0;37;40mx" + R + "\a");
  EXPECT_FALSE(term().screen.TakeBell());
}

TEST_F(ShowTextTest, LocalModeSendsNothingButMirrorsAndTracks) {
  call.caller.LocalMode = true;
  call.caller.ScreenOn = true;
  // Nothing is sent, but the text is still mirrored and tracked: Hello and a blank fill columns 10
  // to 15 in colour 10 (0x0A, bright green on black), you starts at 16 in bright yellow (0x0E), 9
  // shown characters end the cursor at 19, and the bell is dropped.
  ShowText(term(), "Hello {you{", TextStyle(10).At(5, 10).Mk().Bell());
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(term().CursorColumn, 19);
  EXPECT_EQ(term().screen.RowText(5).substr(9, 10), "Hello you ");
  EXPECT_EQ(term().screen.AttributeAt(5, 10), 0x0A);
  EXPECT_EQ(term().screen.AttributeAt(5, 16), 0x0E);
  EXPECT_FALSE(term().screen.TakeBell());
}

TEST_F(ShowTextTest, MirrorIsTheSameBytesAndLeavesWhiteOnBlack) {
  call.caller.ScreenOn = true;
  // The screen starts red on blue; afterwards it is back to 0x0F regardless.
  term().screen.SetColour(4, 1);
  // % and ^ give blinking bright red: the blink bit 0x80 plus 0x0C is 0x8C, at row 2 column 3.
  ShowText(term(), "%^Hot^", TextStyle(7).At(2, 3).Mk());
  EXPECT_EQ(term().screen.RowText(2).substr(2, 3), "Hot");
  EXPECT_EQ(term().screen.AttributeAt(2, 3), 0x8C);
  EXPECT_EQ(term().screen.Attribute(), 0x0F);
}

TEST_F(ShowTextTest, WithoutTheScreenNothingIsMirrored) {
  ShowText(term(), "Hidden", TextStyle(7).At(2, 1));
  // With ScreenOn false, as the fixture sets it, the mirror row stays 80 blanks.
  EXPECT_EQ(term().screen.RowText(2), std::string(80, ' '));
}

TEST_F(ShowTextTest, NewLineEndsTheLineAfterTheText) {
  // Nl appends CR LF after the reset and moves the tracked cursor to column 1 of the next row.
  ShowText(term(), "ab", TextStyle(7).At(4, 6).Nl());
  EXPECT_EQ(line.sent, E + "[4;6f" + E + "[0;37;40mab" + R + "\r\n");
  EXPECT_EQ(term().CursorRow, 5);
  EXPECT_EQ(term().CursorColumn, 1);
}

TEST(ShowTextColorSequences, EveryColourHasItsPair) {
  // Foregrounds 0 to 7 map to 30, 34, 32, 36, 31, 35, 33, 37 with intensity 0, and 8 to 15 to the
  // same with 1; here the background is the foreground mod 8.
  const std::vector<std::string> foregrounds = {
      "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
      "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  const std::vector<std::string> backgrounds = {"40m", "44m", "42m", "46m",
                                                "41m", "45m", "43m", "47m"};
  std::string fgSeq;
  std::string bgSeq;
  for (int c = 0; c < 16; ++c) {
    ColorSequences(true, c, c % 8, fgSeq, bgSeq);
    EXPECT_EQ(fgSeq, E + foregrounds[c]) << c;
    EXPECT_EQ(bgSeq, backgrounds[c % 8]) << c;
  }
  // A foreground outside 0 to 15 falls back to bright white on black.
  for (int other : {-1, 16, 99}) {
    ColorSequences(true, other, other, fgSeq, bgSeq);
    EXPECT_EQ(fgSeq + bgSeq, E + "[1;37;40m") << other;
  }
  // Background 8 is out of range and gives black.
  ColorSequences(true, 7, 8, fgSeq, bgSeq);
  EXPECT_EQ(bgSeq, "40m");
  // With the first argument false the colours are ignored and bright white on black comes back.
  ColorSequences(false, 4, 3, fgSeq, bgSeq);
  EXPECT_EQ(fgSeq + bgSeq, E + "[1;37;40m");
}

// StripMarkup works from the 1-based start and removes only groups of % and/or * followed by a
// code; a modifier with no code after it stays, bare codes stay, and groups before start are kept.
TEST(ShowTextStripMarkup, RemovesModifierAndCodeGroups) {
  struct Case {
    std::string text;
    int start;
    std::string expected;
  };
  // In **^ the first * is kept because its next byte is another modifier; x%}y%}z from 3 keeps the
  // group at 2 and removes the one at 5.
  const std::vector<Case> cases = {
      {"%*}x", 1, "x"},        {"*%}x", 1, "x"},
      {"*^a", 1, "a"},         {"a%{b", 1, "ab"},
      {"a*b%c", 1, "a*b%c"},   {"**^", 1, "*"},
      {"%%{", 1, "%"},         {"x%}y", 3, "x%}y"},
      {"x%}y%}z", 3, "x%}yz"}, {"%*~a~ *`b`", 1, "a~ b`"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StripMarkup(text, c.start);
    EXPECT_EQ(text, c.expected) << c.text << " from " << c.start;
  }
}

}  // namespace
}  // namespace talvo::testing
