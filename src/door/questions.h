#pragma once

#include "door/door_state.h"

namespace talvo {

// Tells the caller the answer cannot be used. Returns when the caller wants to answer again;
// Q ends the call with the goodbye texts and nothing recorded.
void AnswerRequired(Door& door);

// The address questions: each asks until the answer is long enough, then stores it
// upper-cased in its field.
void AskName(Door& door);
void AskStreet(Door& door);
void AskCity(Door& door);
void AskState(Door& door);
void AskZip(Door& door);
void AskCountry(Door& door);

// The six address questions in their order, name to country.
void AskAddress(Door& door);

}  // namespace talvo
