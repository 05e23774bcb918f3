/*
 * Shows the subscription prices and sends the caller to a card order, the order-form download or
 * back to the board. PlacePaidOrder marks the state as a paid order before asking for the address
 * and card. That way the review shows the card items and the stored record carries the card and
 * price lines.
 */
#include "door/menu.h"

#include <string>

#include "door/answers.h"
#include "door/card_dialogue.h"
#include "door/finish_call.h"
#include "door/order_form_download.h"
#include "door/questions.h"
#include "door/review.h"
#include "frame/door_end.h"
#include "frame/press_enter.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

void ShowPrices(Terminal& term) {
  NewLines(term, 1);
  const TextStyle prices = TextStyle(11).Nl().Ctr().Mk();
  ShowText(term, " 1 Year }USA} $30.00 - }Canada/Mexico} $50.00", prices);
  ShowText(term, " 2 Year }USA} $50.00 - }Canada/Mexico} $90.00", prices);
  NewLines(term, 1);
  ShowText(term, " 1 Year }Elsewhere} $100.00 (First Class Mail)", prices);
  ShowText(term, " 2 Year }Elsewhere} $185.00 (First Class Mail)", prices);
  NewLines(term, 2);
  const TextStyle choice = TextStyle(10).Nl();
  ShowText(term, "1. Order a Orrery subscription with your Visa/MC?", choice);
  ShowText(term, "2. Download an orderform to be mailed in with Check, Money Order?", choice);
  ShowText(term, "Q. Quit back to the BBS?", choice);
  NewLines(term, 1);
}

[[noreturn]] void PlacePaidOrder(Door& door) {
  Terminal& term = door.call.term;
  // Both are set before the questions: ReviewOrder shows items 7 to 9 only when OrderKind is not a
  // prize claim, and OrderRecord writes card lines only for kPaid.
  door.state.OrderKind = kPaidOrder;
  door.state.WinnerFlag = OrderBasis::kPaid;
  ClearScreen(term);
  AskAddress(door);
  CardDialogue(door);
  ReviewOrder(door);

  NewLines(term, 1);
  const std::string answer =
      Ask(door.call, "Are you sure you wish to place this order? [Y/n] > ", TextStyle(12));
  // Anything but N, an empty answer included, confirms the order.
  if (UpperCaseLetters(answer) != "N") {
    // Recorded before the thank-you texts and the pause, so a call that ends during them keeps the
    // order.
    RecordOrder(door);
    NewLines(term, 1);
    ShowText(term, "Thank you for your order!", TextStyle(14).Nl().Ctr());
    ShowText(term, "The charge appearing on your statement will be from {Halvard Media, Inc{",
             TextStyle(10).Nl().Ctr().Mk());
    NewLines(term, 1);
    ShowText(term, "Please allow 45 - 60 days for receipt of 1st issue.", TextStyle(15).Nl().Ctr());
    PressEnter(door.call);
  } else {
    NewLines(term, 3);
    ShowText(term, "Returning you to the BBS..", TextStyle(12).Nl().Ctr());
    PressEnter(door.call);
    // A declined order is marked so that FinishCall appends nothing.
    door.state.OrderStatus = OrderRecording::kNothingMore;
  }
  FinishCall(door);
}

}  // namespace

void SubscriptionMenu(Door& door) {
  Terminal& term = door.call.term;
  while (true) {
    ShowPrices(term);
    const std::string answer = Ask(door.call, "Please make your selection? ", TextStyle(15));
    // Answers must match exactly, and choices 1 and 2 never come back here.
    if (answer == "1")
      PlacePaidOrder(door);
    if (answer == "2")
      DownloadOrderForm(door);
    if (answer == "Q" || answer == "q") {
      ClearScreen(term);
      DoorEnd(door.call, Farewell::kWithoutGoodbye);
    }
    // Any other answer goes to AnswerRequired, which offers Q to leave; otherwise the prices are
    // shown again.
    ClearScreen(term);
    AnswerRequired(door);
    ClearScreen(term);
  }
}

}  // namespace talvo
