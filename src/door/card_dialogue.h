#pragma once

#include <string>

#include "door/door_state.h"

namespace talvo {

// How a card question ended: answered, or the card questions must start again from the type.
enum class CardStep { kAnswered, kRestart };

// The card questions in order: type, number, expiry, plan, the number again, the name on the
// card. Runs them again from the type whenever one asks for it; returns once all six are
// answered in one pass.
void CardDialogue(Door& door);

CardStep AskCardType(Door& door);
CardStep AskCardNumber(Door& door);
void AskExpiry(Door& door);
void AskPlan(Door& door);
CardStep VerifyCardNumber(Door& door);
void AskNameOnCard(Door& door);

// Tells the caller whether the entry passes the check digit test. A failed entry ends the
// call when the caller declines to re-enter, or asks for the card questions again.
CardStep CheckCardNumber(Door& door, const std::string& entry);

}  // namespace talvo
