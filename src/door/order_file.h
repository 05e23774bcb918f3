#pragma once

#include <string>

#include "door/door_state.h"
#include "platform/locked_file.h"

namespace talvo {

// The name of the order file in the door's directory.
constexpr char kOrderFileName[] = "ORDER.DAT";

// The price of a plan, "$30.00" to "$185.00"; empty for years or a region outside the table.
std::string PlanPrice(int years, int region);

// One ORDER.DAT record as bytes: a blank separator line, the address, then the prize-claim
// note or the card and price lines, each line ended with CR LF.
std::string OrderRecord(const DoorState& state);

// Appends the order or prize claim to ORDER.DAT, narrowed to its owner first: it holds card
// numbers.
void WriteOrder(const DoorState& state, const LockWait& wait = {});

}  // namespace talvo
