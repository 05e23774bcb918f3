/*
 * Interprets a byte string as local BASIC-style printing on a Screen: each byte either moves the
 * cursor, ends a line, rings the bell, or is put at the cursor as a character.
 */
#include "term/print_direct.h"

namespace talvo {

namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kCursorRight = 28;
constexpr uint8_t kCursorLeft = 29;
constexpr uint8_t kCursorUp = 30;
constexpr uint8_t kCursorDown = 31;

}  // namespace

void PrintDirect(Screen& screen, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    switch (byte) {
      case kCursorRight:
        // Moves go through Locate, so a move past an edge is clamped and leaves the cursor there;
        // only a line feed scrolls the window.
        screen.Locate(screen.Row(), screen.Column() + 1);
        break;
      case kCursorLeft:
        screen.Locate(screen.Row(), screen.Column() - 1);
        break;
      case kCursorUp:
        screen.Locate(screen.Row() - 1, screen.Column());
        break;
      case kCursorDown:
        screen.Locate(screen.Row() + 1, screen.Column());
        break;
      case kCarriageReturn:
        screen.CarriageReturn();
        break;
      case kLineFeed:
        screen.LineFeed();
        break;
      case kBell:
        screen.Ring();
        break;
      default:
        screen.PutCharacter(byte);
    }
  }
}

}  // namespace talvo
