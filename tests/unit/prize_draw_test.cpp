/*
 * Checks the prize draw door. SpinDigit shows 75 turns of one digit and returns the last,
 * DrawDigit turns a uniform value into 0 to 8, and PrizeDraw takes the caller's pick, spins two
 * digits and compares them. Most tests feed a fixed DigitSequence, so the drawn number is known,
 * and check both the bytes sent down the line and the local screen. Two tests use the real
 * time-seeded generator to check the spread of digits and the seeding.
 */
#include "door/prize_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "door/draw_source.h"
#include "support/door_support.h"
#include "term/show_text.h"

namespace talvo::testing {
namespace {

constexpr int kTurns = 75;

// Digits for one spin whose last turn draws last; the turns before cycle through 0-8.
std::vector<int> SpinOf(int last) {
  // E.g. SpinOf(5) gives 1, 2, …, 8, 0, 1, … for turns 1 to 74, then 5 as turn 75.
  std::vector<int> digits;
  for (int turn = 1; turn < kTurns; ++turn) digits.push_back(turn % 9);
  digits.push_back(last);
  return digits;
}

// The digits run one after the other, so TwoSpins(0, 7) makes PrizeDraw draw "07".
std::vector<int> TwoSpins(int first, int second) {
  std::vector<int> digits = SpinOf(first);
  const std::vector<int> more = SpinOf(second);
  digits.insert(digits.end(), more.begin(), more.end());
  return digits;
}

struct SpinDigitTest : ::testing::Test, PlainRemoteCall {
  Door door{call, DigitSequence(SpinOf(5))};
};

TEST_F(SpinDigitTest, WithoutAnsiEachDigitIsBackspacedOverExceptTheLast) {
  // 37 is the column; the digit lands on row 4.
  EXPECT_EQ(SpinDigit(door, 37), "5");
  std::string expected;
  // Each digit but the last is followed by a backspace, so the next turn overwrites it.
  for (int turn = 1; turn < kTurns; ++turn) expected += std::to_string(turn % 9) + "\x08";
  expected += "5";
  EXPECT_EQ(line.sent, expected);
  EXPECT_EQ(call.term.screen.CharAt(4, 37), '5');
}

TEST_F(SpinDigitTest, WithoutAnsiTheLocalScreenKeepsBothDigits) {
  Door twoDigits{call, DigitSequence(TwoSpins(3, 5))};
  ShowText(call.term, "Let's see if we can spin a winner > ", TextStyle(13).At(4, 1));
  SpinDigit(twoDigits, 37);
  SpinDigit(twoDigits, 38);
  // The prompt fills columns 1 to 36, so the two digits stand in columns 37 and 38.
  EXPECT_EQ(call.term.screen.RowText(4).substr(0, 38), "Let's see if we can spin a winner > 35");
}

TEST_F(SpinDigitTest, WithAnsiEachDigitIsPlacedAtRowFourInLightCyan) {
  call.caller.AnsiOn = true;
  call.caller.ColorOn = true;
  EXPECT_EQ(SpinDigit(door, 38), "5");
  std::string expected;
  for (int turn = 1; turn <= kTurns; ++turn) {
    const std::string digit = turn == kTurns ? "5" : std::to_string(turn % 9);
    // Every turn, the last one included, moves the cursor back to row 4 at the column, sets the
    // colour and resets it.
    expected += "\x1b[4;38f\x1b[1;36;40m" + digit + "\x1b[0m";
  }
  EXPECT_EQ(line.sent, expected);
  EXPECT_EQ(call.term.screen.CharAt(4, 38), '5');
}

TEST(SpinDigit, DigitsRunFromZeroToEightOnly) {
  // The cases fit taking the whole part of 9 × the value, e.g. 0.5 × 9 = 4.5 gives 4, and
  // 0.99999999 × 9 gives 8.
  EXPECT_EQ(DrawDigit([] { return 0.0; }), 0);
  EXPECT_EQ(DrawDigit([] { return 0.5; }), 4);
  EXPECT_EQ(DrawDigit([] { return 0.99999999; }), 8);
}

// 81,000 digits from the real generator, seeded from a fixed time so the test always sees the
// same numbers. Each bound lies more than six standard deviations from its expected value.
TEST(SpinDigit, RealGeneratorGivesUniformIndependentDigits) {
  const UniformSource source = TimeSeededSource(ClockTime{2026, 6, 15, 12, 0, 0, 250});
  // 40,500 pairs give 81,000 digits, about 9,000 of each. About one pair in nine, i.e. 4,500,
  // should match.
  constexpr int kPairs = 40500;
  std::array<int, 9> counts{};
  int equalPairs = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    const int first = DrawDigit(source);
    const int second = DrawDigit(source);
    ASSERT_GE(first, 0);
    ASSERT_LE(first, 8);
    ASSERT_GE(second, 0);
    ASSERT_LE(second, 8);
    ++counts[first];
    ++counts[second];
    // The comparison adds 1 when the two digits are equal.
    equalPairs += first == second;
  }
  for (int digit = 0; digit < 9; ++digit) {
    EXPECT_GT(counts[digit], 9000 - 540) << "digit " << digit;
    EXPECT_LT(counts[digit], 9000 + 540) << "digit " << digit;
  }
  EXPECT_GT(equalPairs, 4500 - 400);
  EXPECT_LT(equalPairs, 4500 + 400);
}

TEST(SpinDigit, SeedsWithinOneSecondGiveDifferentDigits) {
  // The seeds differ only in milliseconds, so the part below a second must reach the seed.
  const UniformSource early = TimeSeededSource(ClockTime{2026, 6, 15, 12, 0, 0, 100});
  const UniformSource late = TimeSeededSource(ClockTime{2026, 6, 15, 12, 0, 0, 600});
  std::string earlyDigits;
  std::string lateDigits;
  for (int i = 0; i < 20; ++i) {
    earlyDigits += std::to_string(DrawDigit(early));
    lateDigits += std::to_string(DrawDigit(late));
  }
  EXPECT_NE(earlyDigits, lateDigits);
}

struct PrizeDrawTest : ::testing::Test, PlainRemoteCall {
  Door door{call, DigitSequence(TwoSpins(0, 7))};
};

TEST_F(PrizeDrawTest, OneCharacterPickIsTakenWithALeadingZeroAndCanWin) {
  // The pick, the winner's pause, an empty name, then Q at the answer-required prompt.
  line.Type("7\r\r\rq\r");
  EXPECT_EQ(EndingCode([&] { PrizeDraw(door); }), 0);
  // A one-character pick is stored with a leading zero, so "7" matches the draw "07".
  EXPECT_EQ(door.state.CallerPick, "07");
  EXPECT_EQ(door.state.DrawNumber, "07");
  EXPECT_EQ(door.state.WinnerFlag, OrderBasis::kPrizeWon);
  EXPECT_NE(line.sent.find("Congratulations! You have just won a FREE Six Month"),
            std::string::npos);
  EXPECT_NE(line.sent.find("Your Name Please? "), std::string::npos);
}

TEST_F(PrizeDrawTest, EmptyPickAsksAgainAndALosingPickGoesToTheMenu) {
  // The empty pick brings the prompt a second time, and 99 loses against "07".
  line.Type("\r99\rq\r");
  EXPECT_EQ(EndingCode([&] { PrizeDraw(door); }), 0);
  EXPECT_EQ(Occurrences(line.sent, "\f\r\nPlease pick a TWO DIGIT number from 00 to 99: "), 2u);
  EXPECT_EQ(door.state.CallerPick, "99");
  EXPECT_EQ(door.state.WinnerFlag, OrderBasis::kUndecided);
  const size_t spin = line.sent.find("Let's see if we can spin a winner > ");
  const size_t sorry = line.sent.find("Sorry, you did not pick the winning number!");
  const size_t menu = line.sent.find("Please make your selection? ");
  ASSERT_NE(spin, std::string::npos);
  EXPECT_LT(spin, sorry);
  EXPECT_LT(sorry, menu);
  EXPECT_NE(menu, std::string::npos);
}

// The draw is 07 each time: only the exact pick "07" (or "7") could win.
TEST(PrizeDraw, PicksOfOtherShapesAreTakenAsTypedAndLose) {
  for (const std::string pick : {" 7", "07 ", "007", "o7"}) {
    // A fresh fixture and door for each pick, so every draw starts from the same digits.
    PlainRemoteCall fixture;
    Door door{fixture.call, DigitSequence(TwoSpins(0, 7))};
    fixture.line.Type(pick + "\rq\r");
    EXPECT_EQ(EndingCode([&] { PrizeDraw(door); }), 0) << pick;
    EXPECT_EQ(door.state.DrawNumber, "07");
    // The pick is kept exactly as typed, blanks and extra characters included.
    EXPECT_EQ(door.state.CallerPick, pick);
    EXPECT_EQ(door.state.WinnerFlag, OrderBasis::kUndecided) << pick;
  }
}

}  // namespace
}  // namespace talvo::testing
