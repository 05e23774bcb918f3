#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/call.h"
#include "frame/get_input.h"

namespace talvo {

// One GetInput call's own values: the lines already wrapped off the input and where it
// started.
struct InputSession {
  InputSession(Call& c, const InputRequest& r)
      : call(c), request(r), entryColumn(c.term.CursorColumn), entrySecond(c.SecondsNow()) {}

  Call& call;
  const InputRequest& request;
  std::vector<std::string> wrapLines;  // each ends with the blank it was cut at
  int wrappedLength = 0;
  int entryColumn;
  int32_t entrySecond;
};

// A backspace from either side: erases the last character on both screens, and takes the
// last wrapped line back once the current one is empty.
void EraseLastCharacter(InputSession& session);

enum class Accepted { kTaken, kRefused, kFieldComplete };

// One typed character: refused with a bell when the field is full or no more lines can be
// wrapped; otherwise echoed, added and wrapped at column 80.
Accepted TakeCharacter(InputSession& session, const std::string& character);

// Ends the line (unless a pause asked not to) and joins the wrapped lines into InputLine.
void FinishInput(InputSession& session);

}  // namespace talvo
