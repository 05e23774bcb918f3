#pragma once

#include <string>

#include "door/door_state.h"

namespace talvo {

// The prize draw: the caller's pick against two spun digits. A winner gives an address that
// is recorded as a prize claim; a loser goes on to the subscription menu. Never returns.
[[noreturn]] void PrizeDraw(Door& door);

// Spins one digit at row 4 of the given column for 75 turns; returns the last one's text.
std::string SpinDigit(Door& door, int column);

}  // namespace talvo
