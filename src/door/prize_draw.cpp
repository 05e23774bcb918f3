/*
 * Runs the prize draw, comparing the caller's two-digit pick with two digits spun on screen from
 * the door's random source. On a match it shows the prize texts, then asks for the address and
 * runs the review as a prize claim. FinishCall then records the claim. On a miss the caller passes
 * on to SubscriptionMenu.
 */
#include "door/prize_draw.h"

#include "door/answers.h"
#include "door/draw_source.h"
#include "door/finish_call.h"
#include "door/menu.h"
#include "door/questions.h"
#include "door/review.h"
#include "frame/get_input.h"
#include "frame/press_enter.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

// Each spin shows 75 drawn digits in place, and only the last one counts.
constexpr int kSpinTurns = 75;
// The prompt "Let's see if we can spin a winner > " ends at column 36 of row 4.
constexpr int kSpinRow = 4;
// The two digits sit just right of the prompt's end, one column apart.
constexpr int kFirstDigitColumn = 37;
constexpr int kSecondDigitColumn = 38;

std::string AskPick(Call& call) {
  std::string pick;
  while (pick.empty()) {
    ClearScreen(call.term);
    NewLines(call.term, 1);
    pick = Ask(call, "Please pick a }TWO DIGIT} number from 00 to 99: ", TextStyle(14).Mk());
  }
  // A single digit is padded, so 7 becomes "07"; longer or non-digit answers are kept as they are
  // and cannot equal the drawn number.
  if (pick.size() == 1)
    pick = "0" + pick;
  return pick;
}

[[noreturn]] void ClaimPrize(Door& door) {
  Terminal& term = door.call.term;
  NewLines(term, 3);
  ShowText(term, "     Congratulations! You have just won a }FREE} Six Month subscription to the",
           TextStyle(14).Nl().Mk().Bell());
  ShowText(term, "     Orrery!  Please leave a Comment to Sysop that you have won a FREE  ",
           TextStyle(14).Nl().Mk());
  ShowText(term, "     subscription so that he or she can get your order submitted ASAP. Please ",
           TextStyle(14).Nl().Mk());
  ShowText(term,
           "     allow 45 - 60 days for delivery of your first issue. Again ^Congratulations^",
           TextStyle(14).Nl().Mk());
  ShowText(term, "     You are a Orrery WINNER! for a FREE SIX issue Subscription...      ",
           TextStyle(14).Nl().Mk());
  // Set before the address questions so that the record gets the prize-claim note.
  door.state.WinnerFlag = OrderBasis::kPrizeWon;
  NewLines(term, 3);
  PressEnter(door.call);
  ClearScreen(term);
  AskAddress(door);
  // Set before ReviewOrder so the review shows only the six address items and refuses item numbers
  // above 6.
  door.state.OrderKind = kPrizeClaim;
  ReviewOrder(door);
  // FinishCall appends the claim while OrderStatus is still kOnFinish.
  FinishCall(door);
}

}  // namespace

std::string SpinDigit(Door& door, int column) {
  Terminal& term = door.call.term;
  std::string digit;
  for (int turn = 1; turn <= kSpinTurns; ++turn) {
    digit = std::to_string(DrawDigit(door.random));
    // With ANSI each digit is written at the fixed position, overwriting the one before.
    if (term.caller.AnsiOn) {
      ShowText(term, digit, TextStyle(11).At(kSpinRow, column));
      continue;
    }
    // Without ANSI, each digit but the last is followed by a backspace, so the last digit stays
    // and the cursor ends after it, ready for the second column.
    ShowText(term, digit, TextStyle(15).At(kSpinRow, column));
    // The local console takes the backspace as the caller's terminal does, back onto the
    // digit, so no further local erase is needed: one would blank the column before it,
    // where the first digit stands.
    if (turn < kSpinTurns)
      ShowText(term, "\x08", TextStyle(11));
  }
  return digit;
}

void PrizeDraw(Door& door) {
  Terminal& term = door.call.term;
  door.state.CallerPick = AskPick(door.call);
  NewLines(term, 1);
  ShowText(term, "Let's see if we can spin a winner > ", TextStyle(13));
  const std::string first = SpinDigit(door, kFirstDigitColumn);
  // The first spin's digit is kept before the second spin starts, giving the draw's two-character
  // text.
  door.state.DrawNumber = first + SpinDigit(door, kSecondDigitColumn);
  NewLines(term, 1);

  // Both are text, so a pick of "07" matches only a draw of 0 then 7.
  if (door.state.DrawNumber == door.state.CallerPick)
    ClaimPrize(door);
  NewLines(term, 1);
  ShowText(term, "Sorry, you did not pick the winning number!", TextStyle(12).Nl());
  NewLines(term, 1);
  // A losing caller goes on to the prices, which never return here.
  SubscriptionMenu(door);
}

}  // namespace talvo
