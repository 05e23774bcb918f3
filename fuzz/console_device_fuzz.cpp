#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "term/console_device.h"
#include "term/screen.h"

namespace {

void Require(bool condition) {
  if (!condition)
    std::abort();
}

void RequireSound(const talvo::Screen& screen) {
  Require(screen.Row() >= 1 && screen.Row() <= talvo::Screen::kRows);
  Require(screen.Column() >= 1 && screen.Column() <= talvo::Screen::kColumns);
  Require(screen.WindowTop() == 1 && screen.WindowBottom() == 23);
}

}  // namespace

// Pushes caller-controlled bytes through the ANSI driver in three writes, so sequences are
// also cut between writes, and checks that the screen stays sound and that the driver always
// comes back to plain text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvo::Screen screen;
  talvo::ConsoleDevice device;
  screen.SetWindow(1, 23);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t third = size / 3;
  device.Write(screen, input.substr(0, third));
  RequireSound(screen);
  device.Write(screen, input.substr(third, third));
  RequireSound(screen);
  device.Write(screen, input.substr(2 * third));
  RequireSound(screen);

  // A carriage return breaks off any sequence left open, so what follows is plain output.
  device.Write(screen, "\r\x1b[0mZ");
  RequireSound(screen);
  Require(screen.CharAt(screen.Row(), 1) == 'Z');
  Require(screen.AttributeAt(screen.Row(), 1) == 0x07);
  Require(screen.Column() == 2);
  return 0;
}
