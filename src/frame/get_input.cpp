#include "frame/get_input.h"

#include <cstdint>
#include <cstdlib>

#include "frame/carrier.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "frame/elapsed.h"
#include "frame/input_session.h"
#include "frame/sysop_keys.h"
#include "serial/line_signals.h"
#include "term/show_text.h"
#include "term/status_line.h"

namespace talvo {

namespace {

constexpr int kStatusRefreshSeconds = 30;
const std::string kBackspace = "\b";
const std::string kEnter = "\r";
// Characters are the texts above code 31 and not above code 127, compared as texts.
const std::string kLastControl = "\x1f";
const std::string kLastCharacter = "\x7f";

struct RemoteKey {
  std::string text;  // one character; NUL when nothing came; empty when dropped
  bool received = false;
};

RemoteKey ReadRemoteKey(Call& call) {
  Line& line = call.term.line;
  const bool carrierEvent = line.TakeCarrierEvent() && call.frame.CarrierWatchArmed;
  if (carrierEvent || line.CarrierLost())
    OnCarrierLost(call);
  RemoteKey key;
  const int byte = line.ReadChar();
  key.received = byte != 0;
  key.text = std::string(1, static_cast<char>(byte));
  if (call.frame.FossilMode && byte == '*')
    key.text.clear();
  if (!key.text.empty())
    KeyCode(call, key.text);
  return key;
}

// Redraws the status line in each second that is a multiple of 30, once in that second.
void RefreshStatus(Call& call, bool& refreshedThisSecond) {
  if (call.SecondsNow() % kStatusRefreshSeconds != 0) {
    refreshedThisSecond = false;
    return;
  }
  if (!refreshedThisSecond) {
    DrawStatusLine(call.term);
    refreshedThisSecond = true;
  }
}

bool IsCharacter(const std::string& key) {
  return key > kLastControl && !(key > kLastCharacter);
}

bool TimedOut(const InputSession& session) {
  const int timeout = std::abs(session.request.timeout);
  return timeout != 0 && SecondsSince(session.entrySecond, session.call.SecondsNow()) > timeout;
}

// Sleeps until something arrives or the next whole second, whichever comes first, so the
// watches still run once a second.
void WaitForKeys(Call& call) {
  Terminal& term = call.term;
  Present(term);
  term.clock.WaitReadable({term.line.PollFd(), term.console.PollFd()},
                          MillisecondsToNextSecond(term.clock.Now()));
}

enum class PassEnd { kGoOn, kFinish };

// The keys of one pass: backspace, ENTER, or a character. A local key wins over a remote
// one that comes in the same pass.
PassEnd HandleKeys(InputSession& session, const std::string& remoteKey,
                   const std::string& localKey) {
  if (remoteKey == kBackspace || localKey == kBackspace) {
    EraseLastCharacter(session);
    return PassEnd::kGoOn;
  }
  if (remoteKey == kEnter || localKey == kEnter)
    return PassEnd::kFinish;
  const bool accepted = (remoteKey > kLastControl || localKey > kLastControl) &&
                        !(remoteKey > kLastCharacter) && !(localKey > kLastCharacter);
  if (!accepted)
    return PassEnd::kGoOn;
  const std::string& character = IsCharacter(localKey) ? localKey : remoteKey;
  return TakeCharacter(session, character) == Accepted::kFieldComplete ? PassEnd::kFinish
                                                                       : PassEnd::kGoOn;
}

}  // namespace

int KeyCode(Call& call, const std::string& key) {
  const std::string padded = key + std::string(2, '\0');
  const int low = static_cast<unsigned char>(padded[0]);
  const int high = static_cast<unsigned char>(padded[1]);
  call.frame.LastKeyCode = static_cast<int16_t>(low | (high << 8));
  return call.frame.LastKeyCode;
}

void GetInput(Call& call, const InputRequest& request) {
  Terminal& term = call.term;
  FrameState& frame = call.frame;
  term.InputLine.clear();
  frame.LastActivity = call.SecondsNow();
  InputSession session(call, request);
  ShowText(term, request.prompt,
           TextStyle(request.promptColour)
               .Bg(request.promptBackground)
               .At(request.promptRow, request.promptColumn)
               .Mk());

  bool statusRefreshed = false;
  while (true) {
    TimeCheck(call);
    // The BBS asked the door to stop, or the terminal of a local call hung up: the call ends
    // as a lost carrier ends it.
    if (TerminationRequested() || (call.caller.LocalMode && HangUpSignalled()))
      DoorEnd(call, "N");
    RefreshStatus(call, statusRefreshed);
    RemoteKey remote;
    if (!call.caller.LocalMode)
      remote = ReadRemoteKey(call);
    if (!frame.FrameStarted && frame.CarrierGone)
      return;
    const std::string localKey = term.console.ReadKey();

    if (HandleKeys(session, remote.text, localKey) == PassEnd::kFinish) {
      FinishInput(session);
      return;
    }
    if (!localKey.empty()) {
      frame.LastActivity = call.SecondsNow();
      RunSysopKey(call, KeyCode(call, localKey));
      if (ChatEndRequested(call))
        return;
    }
    if (TimedOut(session)) {
      term.InputLine = "-1";
      return;
    }
    // A NUL from the caller reads as nothing; bytes behind it may already be buffered.
    if (!remote.received && localKey.empty() && !term.line.CharWaiting())
      WaitForKeys(call);
  }
}

void ReadAnswer(Call& call) {
  // The request's defaults are the standard read.
  GetInput(call, InputRequest{});
}

}  // namespace talvo
