/*
 * Asks for card details and stores them, cut to fixed widths, in door.state.order. CardDialogue
 * repeats CardQuestionsAnswered until one pass answers all six questions. The type, number and
 * verification steps may send it back with kRestart, while the expiry, plan and name steps loop
 * until they are answered. Both number entries go through CheckCardNumber, which continues,
 * restarts or ends the call.
 */
#include "door/card_dialogue.h"

#include "door/answers.h"
#include "door/card_check.h"
#include "door/finish_call.h"
#include "door/questions.h"
#include "frame/door_end.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

// Entries must be longer than these, blanks and dashes included.
constexpr size_t kShortestCardNumberRefused = 12;
constexpr size_t kShortestSecondEntryRefused = 9;
constexpr size_t kShortestExpiryRefused = 2;

// One price menu choice: the answer to type, the region put in PlanRegion and the years put in the
// order.
struct Plan {
  const char* answer;
  int16_t region;
  const char* years;
};

constexpr Plan kPlans[] = {
    {"1", kRegionUsa, "1"},          {"2", kRegionUsa, "2"},       {"3", kRegionCanadaMexico, "1"},
    {"4", kRegionCanadaMexico, "2"}, {"5", kRegionElsewhere, "1"}, {"6", kRegionElsewhere, "2"},
};

// False as soon as the type, number or verification step asks for a restart; the later questions
// are then not asked in this pass.
bool CardQuestionsAnswered(Door& door) {
  if (AskCardType(door) == CardStep::kRestart)
    return false;
  if (AskCardNumber(door) == CardStep::kRestart)
    return false;
  AskExpiry(door);
  AskPlan(door);
  if (VerifyCardNumber(door) == CardStep::kRestart)
    return false;
  AskNameOnCard(door);
  return true;
}

void ShowPlans(Terminal& term) {
  const TextStyle style = TextStyle(11).Nl().Mk();
  ShowText(term, "(^1^) USA 1 yr $30.00             (^2^) USA 2 yrs $50.00", style);
  ShowText(term, "(^3^) Canada/Mexico: 1 yr $50.00  (^4^) Canada/Mexico 2 yrs $90.00", style);
  ShowText(term, "(^5^) Elsewhere 1 yr $100.00      (^6^) Elsewhere 2 yrs $185.00", style);
}

}  // namespace

void CardDialogue(Door& door) {
  while (!CardQuestionsAnswered(door)) {
  }
}

// The answer is trimmed and upper-cased, so "v" or " m " is taken; anything else calls
// AnswerRequired and restarts from the type.
CardStep AskCardType(Door& door) {
  const std::string answer = UpperCaseLetters(
      TrimBlanks(Ask(door.call, "Type of Card <V>isa or <M>astercard: ", TextStyle(15))));
  if (answer == "V" || answer == "M") {
    door.state.order.CardType = FitToWidth(answer == "V" ? "Visa" : "MasterCard", kCardTypeWidth);
    return CardStep::kAnswered;
  }
  AnswerRequired(door);
  return CardStep::kRestart;
}

CardStep AskCardNumber(Door& door) {
  while (true) {
    const std::string entry = Ask(door.call, "Enter the Credit Card Number: ", TextStyle(15));
    // Entries of 12 characters or fewer, blanks and dashes counted, are asked again without the
    // digit test.
    if (entry.size() <= kShortestCardNumberRefused) {
      AnswerRequired(door);
      continue;
    }
    if (CheckCardNumber(door, entry) == CardStep::kRestart)
      return CardStep::kRestart;
    // The entry is stored as typed, dashes included, not as the bare digits, and VerifyCardNumber
    // compares against this form.
    door.state.order.CardNumber = FitToWidth(UpperCaseLetters(entry), kCardNumberWidth);
    return CardStep::kAnswered;
  }
}

void AskExpiry(Door& door) {
  while (true) {
    const std::string answer =
        Ask(door.call, "The Expiration Date on the Credit Card: ", TextStyle(15));
    if (answer.size() > kShortestExpiryRefused) {
      door.state.order.CardExpiry = FitToWidth(UpperCaseLetters(answer), kCardExpiryWidth);
      return;
    }
    AnswerRequired(door);
  }
}

// The price list is shown again before each try, and only the trimmed answers 1 to 6 are taken.
void AskPlan(Door& door) {
  while (true) {
    ShowPlans(door.call.term);
    const std::string answer =
        TrimBlanks(Ask(door.call, "Which NUMBER are you ordering? ", TextStyle(15)));
    for (const Plan& plan : kPlans) {
      if (answer == plan.answer) {
        door.state.PlanRegion = plan.region;
        door.state.order.PlanYears = FitToWidth(plan.years, kPlanYearsWidth);
        return;
      }
    }
    AnswerRequired(door);
  }
}

CardStep VerifyCardNumber(Door& door) {
  Terminal& term = door.call.term;
  std::string entry;
  while (true) {
    ClearScreen(term);
    entry = Ask(door.call, "Enter Card Number again for Verification: ", TextStyle(15));
    // The second entry needs only 10 characters, fewer than the first.
    if (entry.size() > kShortestSecondEntryRefused)
      break;
    AnswerRequired(door);
  }
  if (CheckCardNumber(door, entry) == CardStep::kRestart)
    return CardStep::kRestart;

  SubscriptionOrder& order = door.state.order;
  order.CardNumberAgain = FitToWidth(UpperCaseLetters(entry), kCardNumberWidth);
  // Both entries are compared as typed and cut, so the same digits written once with dashes and
  // once without count as different.
  if (order.CardNumber == order.CardNumberAgain)
    return CardStep::kAnswered;

  const std::string answer =
      Ask(door.call,
          "Card Numbers are different! Do you wish to re-enter the info? [Y/n]: ", TextStyle(12));
  // Anything but a bare N, including N with blanks around it, means re-enter, so the whole card
  // dialogue starts again from the type.
  if (UpperCaseLetters(answer) != "N") {
    ClearScreen(term);
    return CardStep::kRestart;
  }
  ShowText(term, "Thanks for the thought.....", TextStyle(11));
  Delay(term, 2);
  door.state.OrderStatus = OrderRecording::kNothingMore;
  FinishCall(door);
}

void AskNameOnCard(Door& door) {
  const std::string answer = Ask(
      door.call, "Is the NAME ON THE CARD the same as you entered above? [Y/n]: ", TextStyle(15));
  // Only an answer of N asks for a separate name; any other answer leaves order.Name as it is.
  if (UpperCaseLetters(answer) != "N")
    return;
  const std::string name = Ask(door.call, "Name that the card issued to: ", TextStyle(15));
  door.state.order.Name = FitToWidth(UpperCaseLetters(name), kNameWidth);
}

CardStep CheckCardNumber(Door& door, const std::string& entry) {
  Terminal& term = door.call.term;
  if (CardNumberIsValid(entry)) {
    ShowText(term, "Card number is Valid, you may continue.", TextStyle(11).Nl());
    return CardStep::kAnswered;
  }
  NewLines(term, 1);
  ShowText(term, "You are NOT using a Valid credit card! [N] = Quit to the BBS? ",
           TextStyle(11).Nl());
  NewLines(term, 1);
  const std::string answer =
      Ask(door.call, "Would you like to RE-ENTER the information correctly? [Y/n] ", TextStyle(15));
  // An answer of N ends the door with a goodbye; any other answer clears the screen and restarts
  // the whole card dialogue.
  if (UpperCaseLetters(answer) == "N")
    DoorEnd(door.call, Farewell::kWithGoodbye);
  ClearScreen(term);
  return CardStep::kRestart;
}

}  // namespace talvo
