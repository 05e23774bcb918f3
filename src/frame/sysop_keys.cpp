/*
 * Maps each sysop key code to its action on the caller record, the status line or the call,
 * redrawing the status line where a shown value changed. Only ESC during a chat returns
 * kEndChatLine; every other key, acted on or not, returns kGoOn.
 */
#include "frame/sysop_keys.h"

#include <limits>

#include "frame/door_end.h"
#include "frame/dos_shell.h"
#include "frame/local_display.h"
#include "frame/sysop_chat.h"
#include "term/status_line.h"

namespace talvo {

namespace {

constexpr int kMinutesPerTimeKey = 5;

// The indicator keys show the key help afterwards, whichever rows were up.
void ToggleIndicator(Call& call, bool& indicator) {
  // Clearing HelpShown first makes the toggle land on the help rows.
  indicator = !indicator;
  call.term.HelpShown = false;
  ToggleStatusHelp(call.term);
}

// Only PCBoard's drop files carry the sysop-next flag.
void ToggleSysopNext(Call& call, const char* flag) {
  CallerRecord& caller = call.caller;
  if (caller.DropFileType != kPcboardSys && caller.DropFileType != kUsersSys)
    return;
  // The same key again sets the flag back to a blank; the other key replaces it directly.
  caller.SysopNextFlag = caller.SysopNextFlag == flag ? " " : flag;
  if (caller.ScreenOn)
    DrawStatusLine(call.term);
}

}  // namespace

AfterSysopKey RunSysopKey(Call& call, int keyCode) {
  CallerRecord& caller = call.caller;
  switch (keyCode) {
    case kKeyUp:
      // Each press moves TimeAdjust by five minutes: up lowers it, down raises it, stored as
      // int16_t.
      caller.TimeAdjust = static_cast<int16_t>(caller.TimeAdjust - kMinutesPerTimeKey);
      DrawStatusLine(call.term);
      break;
    case kKeyDown:
      caller.TimeAdjust = static_cast<int16_t>(caller.TimeAdjust + kMinutesPerTimeKey);
      DrawStatusLine(call.term);
      break;
    case kKeyLeft:
      // The bound checks keep the level from wrapping past the int32_t range.
      if (caller.SecurityLevel > std::numeric_limits<int32_t>::min())
        --caller.SecurityLevel;
      DrawStatusLine(call.term);
      break;
    case kKeyRight:
      // A level read as "unlimited" is held at the top already.
      if (caller.SecurityLevel < std::numeric_limits<int32_t>::max())
        ++caller.SecurityLevel;
      DrawStatusLine(call.term);
      break;
    case kKeyHome:
      ToggleStatusHelp(call.term);
      break;
    case kKeyF3:
      ToggleIndicator(call, caller.PrinterOn);
      break;
    case kKeyF4:
      ToggleIndicator(call, caller.PageBellOn);
      break;
    case kKeyF5:
      DosShell(call);
      break;
    case kKeyF7:
      ToggleIndicator(call, caller.CallerAlarmOn);
      break;
    case kKeyF8:
      DoorEnd(call, Farewell::kWithGoodbye);
    case kKeyF9:
      ToggleLocalDisplay(call);
      break;
    case kKeyF10:
      // Guarded so that a press during the chat's own reads starts no chat inside it.
      if (!call.frame.ChatActive)
        SysopChat(call);
      break;
    case kKeyEscape:
      if (call.frame.ChatActive)
        return AfterSysopKey::kEndChatLine;
      break;
    case kKeyAltX:
      ToggleSysopNext(call, "X");
      break;
    case kKeyAltN:
      ToggleSysopNext(call, "N");
      break;
    default:
      break;
  }
  return AfterSysopKey::kGoOn;
}

}  // namespace talvo
