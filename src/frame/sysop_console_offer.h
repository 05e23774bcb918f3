#pragma once

#include "frame/call.h"

namespace talvo {

// Lets a sysop console reached from elsewhere listen for this call's node. When it cannot,
// the sysop reads why on standard error and in LINTEL.ERR, and the call goes on without one.
void OfferSysopConsole(Call& call);

}  // namespace talvo
