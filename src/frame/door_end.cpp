/*
 * Ends a call in one fixed order: the goodbye or the local return notice, the drop file written
 * back, a logoff with its own exit code, a pending error logged, and the line closed. The screen
 * is then presented, and CallEnded carries the exit code out. The helpers each draw one part of
 * the farewell on the terminal.
 */
#include "frame/door_end.h"

#include <algorithm>

#include "dropfile/text_file.h"
#include "frame/drop_file_writeback.h"
#include "frame/frame_text.h"
#include "platform/call_end.h"
#include "term/error_trap.h"
#include "term/line_ends.h"
#include "term/print_direct.h"
#include "term/show_text.h"

namespace talvo {

namespace {

constexpr int kLogoffExitCode = 62;
constexpr int kLogoffExitCodeCallinfoUserinfo = 1;
constexpr size_t kLongestGoodbye = 78;

void SayReturningToDos(Screen& screen) {
  screen.SetColour(7, 0);
  screen.NewLine();
  PrintDirect(screen, "Returning you to DOS");
  screen.NewLine();
}

// The blanks that centre a text on a terminal that cannot be told where to write.
std::string CentringPad(const std::string& text) {
  // A text longer than 78 characters is centred as if it were 78 long. For example, a 20-character
  // text gets (80-20)/2 = 30 blanks.
  const size_t shown = std::min(text.size(), kLongestGoodbye);
  return std::string((80 - shown) / 2, ' ');
}

void SayGoodbye(Call& call) {
  Terminal& term = call.term;
  const bool ansi = call.caller.AnsiOn;
  const std::string& title = term.ProgramTitle;
  const std::string bbsName = TrimBlanks(call.frame.BbsName);

  NewLines(term, 1);
  const std::string thanks = "Thank you for using ^" + title + "^";
  if (ansi) {
    ShowText(term, thanks, TextStyle(14).Nl().Ctr().Mk());
  } else {
    // The pad is measured on the same words without the ^ marks that thanks carries.
    ShowText(term, CentringPad("Thank you for using " + title) + thanks, TextStyle(14).Nl().Mk());
  }

  NewLines(term, 1);
  const std::string wait = "Please wait while |" + bbsName + "| reloads.";
  if (ansi) {
    ShowText(term, wait, TextStyle(11).Ctr().Mk());
  } else {
    // The pad is measured on the words without the | marks. The upper-case RELOADS leaves the
    // length unchanged.
    ShowText(term, CentringPad("Please wait while " + bbsName + " RELOADS.") + wait,
             TextStyle(11).Mk());
  }
  ShowText(term, " ", TextStyle(15).Nl());
}

// The modem goes on-hook and off again, so the line stays busy until the BBS resets it. A
// line without modem control (the stdio line) is hung up by ending the program; a person
// there must not be sent modem commands.
void HangUp(Call& call) {
  Line& line = call.term.line;
  Delay(call.term, 2);
  line.SetDtr(false);
  Delay(call.term, 2);
  line.SetDtr(true);
  Delay(call.term, 2);
  line.SendString("ATH1\r\n");
  Delay(call.term, 2);
}

int LogOff(Call& call) {
  const CallerRecord& caller = call.caller;
  // A logoff from these two formats exits with code 1; every other format exits with 62.
  const bool callinfoOrUserinfo =
      caller.DropFileType == kCallinfoBbs || caller.DropFileType == kUserinfoDat;
  NewLines(call.term, 1);
  ShowText(call.term, "Minutes Used:" + SignedNumber(caller.MinutesUsed), TextStyle(11).Nl());
  NewLines(call.term, 1);
  ShowText(call.term, "Thanks for calling, " + caller.FirstName + "!", TextStyle(10).Nl());
  if (!caller.LocalMode && call.term.line.HasModemLines())
    HangUp(call);
  return callinfoOrUserinfo ? kLogoffExitCodeCallinfoUserinfo : kLogoffExitCode;
}

void NoteRecordedError(Call& call) {
  const FrameState& frame = call.frame;
  if (frame.PendingErrorNumber == 0)
    return;
  // One clock reading gives both the date and the time, so the two cannot disagree across
  // midnight.
  const ClockTime now = call.term.clock.Now();
  const std::string line = "Lintel: ERROR # " + LogNumber(frame.PendingErrorNumber) + " AT LINE " +
                           LogNumber(frame.PendingErrorLine) + " ON " + DateText(now) + " AT " +
                           TimeText(now);
  AppendErrorLog(line);
  TellStandardError(call.term.line, line);
}

}  // namespace

void DoorEnd(Call& call, Farewell farewell) {
  CallerRecord& caller = call.caller;
  int exitCode = 0;
  // The watch is cleared first, so the carrier watch does not act while the call is being ended.
  call.frame.CarrierWatchArmed = false;

  // A LOCAL command-line call skips the goodbye and the write-back. There, kLogOff does not mark a
  // logoff.
  if (call.frame.LocalCommandLine) {
    SayReturningToDos(call.term.screen);
  } else {
    if (farewell == Farewell::kWithGoodbye)
      SayGoodbye(call);
    if (farewell == Farewell::kLogOff)
      caller.LogoffRequested = true;
    WriteBackDropFile(call);
  }
  // The flag is read from the record, so a logoff set earlier in the call counts as well, not only
  // one set by kLogOff.
  if (caller.LogoffRequested)
    exitCode = LogOff(call);
  NoteRecordedError(call);
  // A local call's line is not opened at start-up, or was already closed when the carrier was
  // lost, so it is not closed here.
  if (!caller.LocalMode)
    call.term.line.ClosePort();
  Present(call.term);
  throw CallEnded{exitCode};
}

}  // namespace talvo
