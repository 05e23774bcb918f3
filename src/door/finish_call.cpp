#include "door/finish_call.h"

#include "door/order_file.h"
#include "frame/door_end.h"

namespace talvo {

void FinishCall(Door& door) {
  if (door.state.OrderStatus != "0")
    WriteOrder(door.state);
  DoorEnd(door.call, "N");
}

}  // namespace talvo
