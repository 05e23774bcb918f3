#pragma once

#include "frame/call.h"

namespace talvo {

// Key codes of the sysop's keys on the local keyboard: an extended key is its scan code
// times 256.
enum SysopKey : int {
  kKeyEscape = 27,
  kKeyAltX = 0x2D00,
  kKeyAltN = 0x3100,
  kKeyF3 = 0x3D00,
  kKeyF4 = 0x3E00,
  kKeyF5 = 0x3F00,
  kKeyF7 = 0x4100,
  kKeyF8 = 0x4200,
  kKeyF9 = 0x4300,
  kKeyF10 = 0x4400,
  kKeyHome = 0x4700,
  kKeyUp = 0x4800,
  kKeyLeft = 0x4B00,
  kKeyRight = 0x4D00,
  kKeyDown = 0x5000,
};

// What the line read a sysop key came in does next: the sysop's ESC during a chat ends the
// chat line being read at once.
enum class AfterSysopKey { kGoOn, kEndChatLine };

// Carries out the sysop's key with this code; keys without an action do nothing.
AfterSysopKey RunSysopKey(Call& call, int keyCode);

}  // namespace talvo
