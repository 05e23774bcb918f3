/*
 * Shows the entered order for confirmation and lets the caller change single items. ReviewOrder
 * loops between the listing and ChangeItem until the caller accepts. ChangeItem maps the chosen
 * number to the question that asks that item again, and card type and number go through the card
 * dialogue. A prize claim shows and accepts only the six address items.
 */
#include "door/review.h"

#include <string>

#include "door/answers.h"
#include "door/card_dialogue.h"
#include "door/finish_call.h"
#include "door/questions.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

// A prize claim holds the address items only.
constexpr double kLastPrizeClaimItem = 6;

void ShowItems(Door& door) {
  const SubscriptionOrder& order = door.state.order;
  const TextStyle style = TextStyle(11).Nl();
  Terminal& term = door.call.term;
  ShowText(term, " 1. Name............. " + order.Name, style);
  ShowText(term, " 2. Mailing Address.. " + order.Street, style);
  ShowText(term, " 3. City............. " + order.City, style);
  ShowText(term, " 4. State/Province... " + order.State, style);
  // Country is listed as item 5 and zip as item 6, the reverse of the question order; kItems
  // follows this listing.
  ShowText(term, " 5. Country.......... " + order.Country, style);
  ShowText(term, " 6. Zip/Postal CODE.. " + order.Zip, style);
  if (door.state.OrderKind == kPrizeClaim)
    return;
  ShowText(term, " 7. Type of Card..... " + order.CardType, style);
  ShowText(term, " 8. Card Number...... " + order.CardNumber, style);
  ShowText(term, " 9. Card Expires..... " + order.CardExpiry, style);
}

// Asks the chosen item's question again; false when the answer names no item.
bool AskItemAgain(Door& door, const std::string& item) {
  using Question = void (*)(Door&);
  struct Item {
    const char* answer;
    Question ask;
  };
  // Answers are matched as whole strings, so " 1" or "01" name no item.
  static constexpr Item kItems[] = {
      {"1", AskName},    {"2", AskStreet}, {"3", AskCity},   {"4", AskState},
      {"5", AskCountry}, {"6", AskZip},    {"9", AskExpiry},
  };
  for (const Item& candidate : kItems) {
    if (item == candidate.answer) {
      ClearScreen(door.call.term);
      candidate.ask(door);
      return true;
    }
  }
  if (item == "7" || item == "8") {
    ClearScreen(door.call.term);
    const CardStep step = item == "7" ? AskCardType(door) : AskCardNumber(door);
    // A card step that asks for a restart runs the whole card dialogue again.
    if (step == CardStep::kRestart)
      CardDialogue(door);
    return true;
  }
  return false;
}

}  // namespace

void ReviewOrder(Door& door) {
  Terminal& term = door.call.term;
  while (true) {
    ClearScreen(term);
    NewLines(term, 1);
    ShowText(term, "Let's see if I have the correct information.", TextStyle(14).Nl());
    NewLines(term, 1);
    ShowItems(door);
    NewLines(term, 1);
    const std::string answer = Ask(door.call, "Is everything correct? [Y/n] > ", TextStyle(14));
    // Anything but N, an empty answer included, accepts the order.
    if (UpperCaseLetters(answer) != "N")
      return;
    ChangeItem(door);
  }
}

void ChangeItem(Door& door) {
  Terminal& term = door.call.term;
  while (true) {
    NewLines(term, 1);
    const std::string answer =
        Ask(door.call, "Enter the number of the item to change or Q to Quit: ", TextStyle(12));
    // Q ends the call through FinishCall, which still appends the order while OrderStatus is
    // kOnFinish.
    if (UpperCaseLetters(answer) == "Q")
      FinishCall(door);
    // For a prize claim, "7" reads as 7, which is above 6, so it is refused and the question is
    // asked again after a pause.
    if (door.state.OrderKind == kPrizeClaim && LeadingNumber(answer) > kLastPrizeClaimItem) {
      NewLines(term, 1);
      ShowText(term, "Invalid selection!", TextStyle(12).Bell().Nl().Ctr());
      Delay(term, 2);
      continue;
    }
    // An answer that names no item asks again.
    if (AskItemAgain(door, answer))
      return;
  }
}

}  // namespace talvo
