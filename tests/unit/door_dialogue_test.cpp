/*
 * Tests the door's questions, menus and screens for a caller without ANSI, typing answers into the
 * fake line and comparing what was sent back. Functions that end the call run inside EndingCode,
 * which gives the ending code, and order state is read from door.state afterwards. A refused
 * answer brings up the Answer required prompt, so the typed input often holds an extra carriage
 * return that dismisses it before the next try.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/card_dialogue.h"
#include "door/menu.h"
#include "door/questions.h"
#include "door/review.h"
#include "door/screens.h"
#include "support/door_support.h"
#include "term/line_ends.h"

namespace talvo::testing {
namespace {

// Door questions asked of a caller without ANSI, so the caller's bytes are the texts.
struct DoorDialogue : ::testing::Test, PlainRemoteCall {
  Door door{call, FixedDigit(0)};
};

// Any answer but Q is echoed and returns, leaving the order status at kOnFinish.
TEST_F(DoorDialogue, AnswerRequiredShowsItsLinesAndReturnsForAnyOtherAnswer) {
  line.Type("x\r");
  AnswerRequired(door);
  EXPECT_EQ(line.sent,
            "\r\nAnswer is required.. PRESS [Q] to Return to BBS\r\n"
            "or ANY other key to re-enter the information. x\r\n");
  EXPECT_EQ(door.state.OrderStatus, OrderRecording::kOnFinish);
}

TEST_F(DoorDialogue, QuitAtAnswerRequiredEndsWithTheGoodbyeTexts) {
  line.Type("q\r");
  EXPECT_EQ(EndingCode([&] { AnswerRequired(door); }), 0);
  EXPECT_EQ(door.state.OrderStatus, OrderRecording::kNothingMore);
  EXPECT_NE(line.sent.find("Thank you for using Talvo"), std::string::npos) << line.sent;
}

// One address question: its prompt, the function asking it, a too-short answer, an accepted one,
// the order field it fills and the value stored there.
struct AddressCase {
  const char* question;
  void (*ask)(Door&);
  const char* refused;
  const char* accepted;
  std::string SubscriptionOrder::*field;
  std::string stored;
};

// Each case types the refused answer, a carriage return for Answer required, and then the accepted
// answer, so the question shows twice with its bell. Values are upper-cased, then padded or cut to
// the field width: 35 for the name, so the zip 1234 is refused at four characters and 12345 is
// taken.
TEST_F(DoorDialogue, AddressAnswersMustBeLongerThanTheirMinimum) {
  const std::vector<AddressCase> cases = {
      {"Your Name Please? ", AskName, "Al", "Ali", &SubscriptionOrder::Name,
       "ALI" + std::string(32, ' ')},
      {"Your Name Please? ", AskName, "", "Bartholomew Christopher Montgomery-Smith",
       &SubscriptionOrder::Name, "BARTHOLOMEW CHRISTOPHER MONTGOMERY-"},
      {"Your Street Address? ", AskStreet, "  ", "  1", &SubscriptionOrder::Street,
       "  1" + std::string(32, ' ')},
      {"Your City/Town/Village? ", AskCity, "Oz", "Ayr", &SubscriptionOrder::City,
       "AYR" + std::string(22, ' ')},
      {"Your State/Province? ", AskState, "", "x", &SubscriptionOrder::State,
       "X" + std::string(19, ' ')},
      {"Your Zip/Postal Code? ", AskZip, "1234", "12345", &SubscriptionOrder::Zip,
       "12345" + std::string(5, ' ')},
      {"Your Country? ", AskCountry, "", "Fiji", &SubscriptionOrder::Country,
       "FIJI" + std::string(21, ' ')},
  };
  for (const AddressCase& c : cases) {
    PlainRemoteCall fixture;
    Door asked{fixture.call, FixedDigit(0)};
    fixture.line.Type(std::string(c.refused) + "\r\r" + c.accepted + "\r");
    c.ask(asked);
    EXPECT_EQ(Occurrences(fixture.line.sent, std::string(c.question) + "\a"), 2u) << c.question;
    EXPECT_EQ(Occurrences(fixture.line.sent, "Answer is required.."), 1u) << c.question;
    EXPECT_EQ(asked.state.order.*c.field, c.stored) << c.question;
  }
}

// Blanks around the letter are dropped, while a word or an empty answer restarts the card
// questions and leaves the 10-character field blank.
TEST_F(DoorDialogue, CardTypeIsOneLetterWithBlanksAroundAllowed) {
  struct TypeCase {
    const char* answer;
    CardStep step;
    const char* stored;
  };
  const TypeCase cases[] = {
      {"v", CardStep::kAnswered, "Visa      "}, {"  V ", CardStep::kAnswered, "Visa      "},
      {"m", CardStep::kAnswered, "MasterCard"}, {"Visa", CardStep::kRestart, "          "},
      {"", CardStep::kRestart, "          "},
  };
  for (const TypeCase& c : cases) {
    PlainRemoteCall fixture;
    Door asked{fixture.call, FixedDigit(0)};
    fixture.line.Type(std::string(c.answer) + "\r\r");
    EXPECT_EQ(AskCardType(asked), c.step) << '"' << c.answer << '"';
    EXPECT_EQ(asked.state.order.CardType, c.stored) << '"' << c.answer << '"';
  }
}

TEST_F(DoorDialogue, PlanAnswerIsTrimmedAndAnUnknownOneShowsThePlansAgain) {
  // "7" is refused, the blank line dismisses the prompt and the plans are shown again, then " 6 "
  // is trimmed to plan 6, the two-year Elsewhere plan.
  line.Type("7\r\r 6 \r");
  AskPlan(door);
  EXPECT_EQ(door.state.PlanRegion, kRegionElsewhere);
  EXPECT_EQ(door.state.order.PlanYears, "2    ");
  EXPECT_EQ(Occurrences(line.sent, "(5) Elsewhere 1 yr $100.00      (6) Elsewhere 2 yrs $185.00"),
            2u);
  EXPECT_EQ(Occurrences(line.sent, "Answer is required.."), 1u);
}

// The 12-character entry is refused as too short, so no card check runs on it, and the valid entry
// is stored as typed, dashes included.
TEST_F(DoorDialogue, FirstCardEntryOfTwelveCharactersIsRefusedBeforeAnyCheck) {
  line.Type("4111-1111-11\r\r4111-1111-1111-1111\r");
  EXPECT_EQ(AskCardNumber(door), CardStep::kAnswered);
  EXPECT_EQ(Occurrences(line.sent, "Card number is Valid"), 1u);
  EXPECT_EQ(Occurrences(line.sent, "You are NOT using"), 0u);
  EXPECT_EQ(door.state.order.CardNumber, "4111-1111-1111-1111");
}

TEST_F(DoorDialogue, DeclinedReEntryAfterAFailedCheckEndsWithTheGoodbyeTexts) {
  line.Type("n\r");
  // The sent text must begin with the failed-check line, the re-entry question and the echoed n.
  EXPECT_EQ(EndingCode([&] { CheckCardNumber(door, "4111 1111 1111 1112"); }), 0);
  EXPECT_EQ(line.sent.find("\r\nYou are NOT using a Valid credit card! [N] = Quit to the BBS? "
                           "\r\n\r\nWould you like to RE-ENTER the information correctly? "
                           "[Y/n] n\r\n"),
            0u)
      << line.sent;
  EXPECT_NE(line.sent.find("Thank you for using Talvo"), std::string::npos);
}

TEST_F(DoorDialogue, ShortSecondEntryIsAskedForAgain) {
  door.state.order.CardNumber = "4111 1111 1111 1111";
  line.Type("411111111\r\r4111 1111 1111 1111\r");
  EXPECT_EQ(VerifyCardNumber(door), CardStep::kAnswered);
  EXPECT_EQ(Occurrences(line.sent, "Enter Card Number again for Verification: "), 2u);
  EXPECT_EQ(door.state.order.CardNumberAgain, "4111 1111 1111 1111");
}

// The dashed first entry and the plain second differ as typed text, so they count as different
// even though the digits match; declining ends the call without a goodbye or an order file.
TEST_F(DoorDialogue, DifferingEntriesDeclinedEndWithoutGoodbyeOrRecord) {
  ScratchDirectory directory;
  door.state.order.CardNumber = "4111-1111-1111-1111";
  line.Type("4111111111111111\rn\r");
  EXPECT_EQ(EndingCode([&] { VerifyCardNumber(door); }), 0);
  EXPECT_NE(line.sent.find("Card number is Valid, you may continue.\r\n"
                           "Card Numbers are different! Do you wish to re-enter the info? "
                           "[Y/n]: n\r\nThanks for the thought....."),
            std::string::npos)
      << line.sent;
  EXPECT_EQ(line.sent.find("Thank you for using"), std::string::npos);
  // Counted from 12:00:00, the clock must have moved on at least two seconds before the call ends.
  EXPECT_GE(SecondOfDay(clock.Now()) - 12 * 3600, 2);
  EXPECT_EQ(door.state.OrderStatus, OrderRecording::kNothingMore);
  EXPECT_FALSE(FileExists("ORDER.DAT"));
}

// Items 7, 8, 9 and 12 draw the invalid message, while 0 and x only show the prompt again; 5 asks
// the country, stored as SWEDEN padded to 25, and no eighth prompt follows.
TEST_F(DoorDialogue, PrizeClaimItemPromptRefusesItemsAboveSix) {
  door.state.OrderKind = kPrizeClaim;
  line.Type("7\r8\r9\r12\r0\rx\r5\rSweden\r");
  ChangeItem(door);
  EXPECT_EQ(Occurrences(line.sent, "Invalid selection!\a\r\n"), 4u);
  EXPECT_EQ(Occurrences(line.sent, "Enter the number of the item to change or Q to Quit: "), 7u);
  EXPECT_EQ(Occurrences(line.sent, "Your Country? "), 1u);
  EXPECT_EQ(door.state.order.Country, "SWEDEN" + std::string(19, ' '));
}

// The leading blank keeps " 1" from being a choice, so Answer required appears and the menu
// repeats, and q then leaves without asking a name or saying goodbye.
TEST_F(DoorDialogue, MenuChoiceTypedAfterABlankIsNotAChoice) {
  line.Type(" 1\r\rq\r");
  EXPECT_EQ(EndingCode([&] { SubscriptionMenu(door); }), 0);
  EXPECT_EQ(Occurrences(line.sent, "Please make your selection? "), 2u);
  EXPECT_EQ(Occurrences(line.sent, "Answer is required.."), 1u);
  EXPECT_EQ(line.sent.find("Your Name Please?"), std::string::npos);
  EXPECT_EQ(line.sent.find("Thank you for using"), std::string::npos);
}

// Splits on CRLF and keeps the text after the last one even when empty, so text ending in a line
// end yields a final empty string.
std::vector<std::string> SentLines(const std::string& sent) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end = sent.find("\r\n"); end != std::string::npos; end = sent.find("\r\n", from)) {
    lines.push_back(sent.substr(from, end - from));
    from = end + 2;
  }
  lines.push_back(sent.substr(from));
  return lines;
}

// Block letters: six rows of one width that centring keeps aligned, drawn with the single-
// and double-line box characters of code page 437.
void ExpectArtBlock(const std::vector<std::string>& lines, size_t first) {
  bool single = false;
  bool twin = false;
  for (size_t row = first; row < first + 6; ++row) {
    const std::string& text = lines.at(row);
    EXPECT_EQ(text.size(), lines.at(first).size()) << "row " << row;
    EXPECT_LE(text.size(), 79u) << "row " << row;
    for (unsigned char c : text) {
      EXPECT_TRUE(c == ' ' || (c >= 0xB3 && c <= 0xDA)) << "row " << row << ": " << int{c};
      single = single || c == 0xC4 || c == 0xB3;
      twin = twin || c == 0xCD || c == 0xBA;
    }
  }
  EXPECT_TRUE(single);
  EXPECT_TRUE(twin);
}

TEST_F(DoorDialogue, WelcomeShowsTheOfferTheArtAndTheMagazineThenPauses) {
  line.Type("\r");
  ShowWelcome(call);
  const std::vector<std::string> lines = SentLines(line.sent);
  ASSERT_GE(lines.size(), 20u) << line.sent;
  EXPECT_EQ(lines[0], "Welcome to the Orrery Subscription Door where you can attempt to win");
  EXPECT_EQ(lines[1], "a FREE Subscription. If you don't WIN, then you could order a subscription");
  EXPECT_EQ(lines[2],
            "while you are online using your Visa or MC for only $30.00." + std::string(15, ' '));
  ExpectArtBlock(lines, 3);
  EXPECT_EQ(lines[9].substr(0, 25), std::string(24, ' ') + lines[9][24]);
  EXPECT_NE(lines[9][24], ' ');
  ExpectArtBlock(lines, 10);
  EXPECT_EQ(lines[16], "Published monthly with topics of interest to people who frequent Bulletin");
  EXPECT_EQ(lines[17], "Board Systems. In it, you will find interesting columns such as: Internet");
  EXPECT_EQ(lines[18], "made Easy, Commerical Services, BBS Reviews, Shareware Reviews plus more.");
  EXPECT_NE(lines.back().find("Press <ENTER> to Continue"), std::string::npos);
}

TEST_F(DoorDialogue, TitleRepeatsTheArtWithTheSubtitleOneBlankFurtherIn) {
  line.Type("\r");
  ShowWelcome(call);
  const std::vector<std::string> welcome = SentLines(line.sent);
  // Clearing the screen and emptying sent first leaves only the title's bytes to split.
  ClearScreen(call.term);
  line.sent.clear();
  ShowTitle(call);
  const std::vector<std::string> lines = SentLines(line.sent);
  // The 13 rows match welcome rows 3 to 15 with the subtitle one blank further right, followed by
  // a blank line, two lines of rules and the empty piece after the final line end.
  ASSERT_EQ(lines.size(), 17u) << line.sent;
  for (size_t row = 0; row < 13; ++row) {
    if (row == 6)
      EXPECT_EQ(lines[row], " " + welcome[9]);
    else
      EXPECT_EQ(lines[row], welcome[row + 3]) << "row " << row;
  }
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], " The Object now is to pick a TWO DIGIT number and see if");
  EXPECT_EQ(lines[15], " if matches what the computer comes up with.. if it does, YOU WIN!");
  EXPECT_EQ(lines[16], "");
}

}  // namespace
}  // namespace talvo::testing
