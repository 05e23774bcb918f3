#pragma once

#include "frame/call.h"

namespace talvo {

// The sysop talks with the caller line by line until the sysop's ESC; both screens and the
// interrupted input come back afterwards, and the chat's minutes are given back to the caller.
void SysopChat(Call& call);

}  // namespace talvo
