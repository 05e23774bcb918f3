#pragma once

#include <string>

#include "frame/call.h"

namespace talvo {

// The arguments of one line read.
struct InputRequest {
  int maxLength = 0;  // 0 or less: no limit
  int timeout = 0;    // seconds from entry; 0 never; negative counts as its magnitude
  int echoColour = 12;
  int echoBackground = 0;
  int stopAtMax = 1;  // 1 return at the limit; 0 refuse with a bell; else no limit
  std::string prompt;
  int promptColour = 0;
  int promptBackground = 0;
  int promptRow = 0;
  int promptColumn = 0;
  int echo = 1;  // 1 typed characters are shown
};

// How many wrapped lines one input holds; past them further characters ring the bell.
constexpr int kMaxWrapLines = 20;

// How a line read ended.
enum class InputResult {
  kEntered,      // ENTER, or a field that stops at its limit is full
  kTimedOut,     // the request's seconds ran out; the line read is empty
  kChatEnded,    // the sysop's ESC ended a chat line
  kCarrierLost,  // before start-up was done; the call goes on as a local one
};

// Reads one line from the caller or the sysop into term.InputLine, running the frame's
// watches and the sysop's keys while it waits.
InputResult GetInput(Call& call, const InputRequest& request);

// The door's standard answer read: no limit, no time-out, echoed in light red.
void ReadAnswer(Call& call);

// A PC key text's code: a plain key its character code, an extended key scan code x 256.
int KeyCode(const std::string& key);

}  // namespace talvo
