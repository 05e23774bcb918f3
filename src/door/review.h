#pragma once

#include "door/door_state.h"

namespace talvo {

// Shows what was entered as a numbered list until the caller accepts it; items 7 to 9 (the
// card) only on a paid order.
void ReviewOrder(Door& door);

// Asks which item to change and asks that one question again; Q finishes the call.
void ChangeItem(Door& door);

}  // namespace talvo
