#include "frame/get_input.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "frame/carrier.h"
#include "frame/door_end.h"
#include "frame/input_session.h"
#include "frame/sysop_keys.h"
#include "frame/time_check.h"
#include "platform/clock.h"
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

// The frame keeps the code of the last key read from either side.
void NoteLastKey(Call& call, int keyCode) {
  call.frame.LastKeyCode = keyCode;
}

struct RemoteKey {
  std::string text;  // one key; NUL when nothing came; empty when dropped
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
  const ClockTime now = call.term.clock.Now();
  if (key.received) {
    key.text = call.frame.RemoteKeys.Take(static_cast<unsigned char>(byte), now);
  } else {
    call.frame.RemoteKeys.NothingWaiting(now);
    key.text = std::string(1, '\0');
  }
  if (call.frame.FossilMode && byte == '*')
    key.text.clear();
  if (!key.text.empty())
    NoteLastKey(call, KeyCode(key.text));
  return key;
}

constexpr int32_t kNoSecond = -1;

// Redraws the status line in each second that is a multiple of 30, once in that second.
void RefreshStatus(Call& call, int32_t& refreshedSecond) {
  const int32_t now = call.SecondsNow();
  if (now % kStatusRefreshSeconds == 0 && now != refreshedSecond) {
    DrawStatusLine(call.term);
    refreshedSecond = now;
  }
}

bool IsCharacter(const std::string& key) {
  return key > kLastControl && !(key > kLastCharacter);
}

bool TimedOut(const InputSession& session) {
  const int timeout = std::abs(session.request.timeout);
  return timeout != 0 && SecondsSince(session.entrySecond, session.call.SecondsNow()) > timeout;
}

// Seconds to the next status refresh; 0 while the one of this second is still to come.
int32_t SecondsToStatusRefresh(int32_t nowSecond, int32_t refreshedSecond) {
  const int32_t intoPeriod = nowSecond % kStatusRefreshSeconds;
  if (intoPeriod == 0 && nowSecond != refreshedSecond)
    return 0;
  return kStatusRefreshSeconds - intoPeriod;
}

// Seconds to the first second past the input's time-out; -1 without one.
int32_t SecondsToTimeout(const InputSession& session, int32_t nowSecond) {
  const int timeout = std::abs(session.request.timeout);
  if (timeout == 0)
    return -1;
  const int32_t left = timeout + 1 - SecondsSince(session.entrySecond, nowSecond);
  return left < 1 ? 1 : left;
}

// Sleeps until a key or a signal arrives or the next second in which a watch can act, so a
// waiting door costs nothing in between. A modem line's carrier is read once a second.
void WaitForKeys(const InputSession& session, int32_t statusRefreshedSecond) {
  Call& call = session.call;
  Terminal& term = call.term;
  Present(term);
  const ClockTime now = term.clock.Now();
  const int32_t nowSecond = SecondOfDay(now);
  int32_t seconds = std::min(SecondsToTimeCheckAction(call, nowSecond),
                             SecondsToStatusRefresh(nowSecond, statusRefreshedSecond));
  const int32_t toTimeout = SecondsToTimeout(session, nowSecond);
  if (toTimeout > 0)
    seconds = std::min(seconds, toTimeout);
  if (term.line.HasModemLines())
    seconds = std::min<int32_t>(seconds, 1);
  const int64_t milliseconds = static_cast<int64_t>(seconds) * 1000 - now.millisecond;
  term.clock.WaitReadable({term.line.PollFd(), term.console.PollFd(), SignalWakeFd()},
                          static_cast<int>(std::max<int64_t>(milliseconds, 0)));
  ClearSignalWake();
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

int KeyCode(const std::string& key) {
  const std::string padded = key + std::string(2, '\0');
  const int low = static_cast<unsigned char>(padded[0]);
  const int high = static_cast<unsigned char>(padded[1]);
  return static_cast<int16_t>(low | (high << 8));
}

InputResult GetInput(Call& call, const InputRequest& request) {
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

  int32_t statusRefreshedSecond = kNoSecond;
  while (true) {
    TimeCheck(call);
    // The BBS asked the door to stop, or the terminal of a local call hung up: the call ends
    // as a lost carrier ends it.
    if (TerminationRequested() || (call.caller.LocalMode && HangUpSignalled()))
      DoorEnd(call, Farewell::kWithoutGoodbye);
    RefreshStatus(call, statusRefreshedSecond);
    RemoteKey remote;
    if (!call.caller.LocalMode)
      remote = ReadRemoteKey(call);
    if (!frame.FrameStarted && frame.CarrierGone)
      return InputResult::kCarrierLost;
    const std::string localKey = term.console.ReadKey();

    if (HandleKeys(session, remote.text, localKey) == PassEnd::kFinish) {
      FinishInput(session);
      return InputResult::kEntered;
    }
    if (!localKey.empty()) {
      frame.LastActivity = call.SecondsNow();
      const int keyCode = KeyCode(localKey);
      NoteLastKey(call, keyCode);
      if (RunSysopKey(call, keyCode) == AfterSysopKey::kEndChatLine)
        return InputResult::kChatEnded;
    }
    if (TimedOut(session)) {
      term.InputLine.clear();
      return InputResult::kTimedOut;
    }
    // A NUL from the caller reads as nothing; bytes behind it may already be buffered.
    if (!remote.received && localKey.empty() && !term.line.CharWaiting())
      WaitForKeys(session, statusRefreshedSecond);
  }
}

void ReadAnswer(Call& call) {
  // The request's defaults are the standard read.
  GetInput(call, InputRequest{});
}

}  // namespace talvo
