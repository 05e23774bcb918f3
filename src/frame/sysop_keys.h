#pragma once

#include "frame/call.h"

namespace talvo {

// Key codes of the sysop's keys on the local keyboard: an extended key is its scan code
// times 256.
enum SysopKey : int {
  kKeyAltX = 0x2D00,
  kKeyAltN = 0x3100,
  kKeyF3 = 0x3D00,
  kKeyF4 = 0x3E00,
  kKeyF7 = 0x4100,
  kKeyF8 = 0x4200,
  kKeyHome = 0x4700,
  kKeyUp = 0x4800,
  kKeyLeft = 0x4B00,
  kKeyRight = 0x4D00,
  kKeyDown = 0x5000,
};

// Carries out the sysop's key with this code; keys without an action do nothing.
void RunSysopKey(Call& call, int keyCode);

}  // namespace talvo
