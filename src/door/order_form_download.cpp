#include "door/order_form_download.h"

#include "door/finish_call.h"

namespace talvo {

// No transfer is offered yet: the choice ends the call as an aborted download does, with
// nothing recorded.
void DownloadOrderForm(Door& door) {
  door.state.OrderStatus = "0";
  FinishCall(door);
}

}  // namespace talvo
