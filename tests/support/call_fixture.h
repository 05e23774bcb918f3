#pragma once

#include <string>

#include "frame/call.h"
#include "support/fakes.h"

namespace talvo::testing {

// A call wired to fakes: the line, the sysop's keyboard and screen, the clock and the OS.
// Starts as a local call would be set up, at 12:00:00 on 06-15-2026.
struct CallFixture {
  CallFixture() : clock(ClockTime{2026, 6, 15, 12, 0, 0, 0}), call(line, console, clock, os) {}

  // The text of row r of the local screen, trailing blanks removed.
  std::string LocalRow(int row) const {
    std::string text = call.term.screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  FakeLine line;
  FakeConsole console;
  FakeClock clock;
  FakeOs os;
  Call call;
};

}  // namespace talvo::testing
