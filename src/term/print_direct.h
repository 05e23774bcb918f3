#pragma once

#include <string_view>

#include "term/screen.h"

namespace talvo {

// BASIC-style local printing straight onto the screen, without the ANSI driver: bytes 28-31
// move the cursor right, left, up and down; CR, LF and BEL act; others are characters.
void PrintDirect(Screen& screen, std::string_view bytes);

}  // namespace talvo
