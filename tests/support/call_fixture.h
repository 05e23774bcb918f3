#pragma once

#include <string>

#include "frame/call.h"
#include "frame/door_start.h"
#include "support/fakes.h"

namespace talvo::testing {

// A call wired to fakes: the line, the sysop's keyboard and screen, the clock and the OS,
// at 12:00:00 on 06-15-2026. Timed input on the line and the keyboard follows that clock.
struct CallFixture {
  static constexpr ClockTime kStart{2026, 6, 15, 12, 0, 0, 0};

  CallFixture() : clock(kStart), call(line, console, clock, os) {
    line.clock = &clock;
    console.clock = &clock;
    clock.WakeFor(line, console);
  }

  // Starts the call as "LOCAL" on the command line does: the sysop's own call.
  void StartLocalCall() { DoorStart(call, {"LOCAL"}); }

  // The time some seconds after the fixture's start.
  static ClockTime After(int seconds) { return AddSeconds(kStart, seconds); }

  // The text of row r of the local screen, trailing blanks removed.
  std::string LocalRow(int row) const {
    std::string text = call.term.screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  FakeLine line;
  FakeConsole console;
  InputClock clock;
  FakeOs os;
  Call call;
};

}  // namespace talvo::testing
