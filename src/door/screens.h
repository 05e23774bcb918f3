#pragma once

#include "frame/call.h"

namespace talvo {

// The opening screen: what the door offers, the magazine's name in block letters and what
// the magazine is about; ends with the pause prompt.
void ShowWelcome(Call& call);

// The magazine's name again and what the draw is about.
void ShowTitle(Call& call);

}  // namespace talvo
