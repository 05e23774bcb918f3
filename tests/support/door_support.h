#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "door/door_state.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {

// A draw source whose every value gives the same digit.
inline UniformSource FixedDigit(int digit) {
  return [digit] { return (digit + 0.5) / 9; };
}

// A draw source that gives the digits in turn, over and over.
inline UniformSource DigitSequence(std::vector<int> digits) {
  size_t next = 0;
  return [digits = std::move(digits), next]() mutable {
    const int digit = digits[next++ % digits.size()];
    return (digit + 0.5) / 9;
  };
}

inline size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// A started remote call on a terminal without ANSI or colour, so the caller receives the
// door's texts as they are; the caller types on the line.
struct PlainRemoteCall : CallFixture {
  PlainRemoteCall() {
    call.caller.LocalMode = false;
    call.caller.AnsiOn = false;
    call.caller.ColorOn = false;
    call.caller.ScreenOn = true;
    // GTUSER.BBS is never written back, so the call ends without a drop file on disk.
    call.caller.DropFileType = kGtuserBbs;
    call.caller.MinutesLeft = 60;
    call.caller.TimeLeft = 60;
    call.caller.LogonMinute = static_cast<int16_t>(MinuteOfDay(clock.Now()));
    call.term.DoorStartMinute = MinuteOfDay(clock.Now());
    call.frame.FrameStarted = true;
    call.frame.BbsName = "Test Board";
    call.term.ProgramTitle = "Talvo";
  }
};

}  // namespace talvo::testing
