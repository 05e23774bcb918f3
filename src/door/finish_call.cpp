/*
 * Records the order or prize claim at most once: RecordOrder appends it and marks the state, and
 * FinishCall appends only while that mark is unset, then hands the call to DoorEnd.
 */
#include "door/finish_call.h"

#include "door/order_file.h"
#include "frame/door_end.h"
#include "frame/lock_wait.h"

namespace talvo {

void RecordOrder(Door& door) {
  WriteOrder(door.state, CallLockWait(door.call));
  door.state.OrderStatus = OrderRecording::kNothingMore;
}

void FinishCall(Door& door) {
  if (door.state.OrderStatus == OrderRecording::kOnFinish)
    RecordOrder(door);
  DoorEnd(door.call, Farewell::kWithoutGoodbye);
}

}  // namespace talvo
