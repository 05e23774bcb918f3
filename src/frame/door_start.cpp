/*
 * Starts a call in a set order: the OS version check, the frame values reset, and the command line
 * parsed. Next comes either a built-in LOCAL caller or the configuration and drop file, then the
 * record is completed, the sysop console offered and the status line drawn. Only a remote call
 * then opens its line and arms the carrier watch. Each refusal along the way ends the call through
 * DoorEnd or CallEnded.
 */
#include "frame/door_start.h"

#include <cstdlib>

#include "frame/caller_line.h"
#include "frame/command_line.h"
#include "frame/door_end.h"
#include "frame/error_banner.h"
#include "frame/error_handlers.h"
#include "frame/remote_start.h"
#include "frame/sysop_console_offer.h"
#include "platform/call_end.h"
#include "term/print_direct.h"
#include "term/status_line.h"

namespace talvo {

namespace {

constexpr int kLowestOsMajor = 3;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void RefuseOldOs(Call& call) {
  Screen& screen = call.term.screen;
  screen.Ring();
  screen.ClearWindow();
  screen.NewLine();
  PrintDirect(screen, "This program requires the use of DOS 3.x and above!!");
  screen.NewLine();
  screen.Ring();
  Delay(call.term, 3);
  DoorEnd(call, Farewell::kWithoutGoodbye);
}

void ResetFrameValues(Call& call) {
  call.caller.TimeAdjust = 0;
  call.term.DoorStartMinute = MinuteOfDay(call.term.clock.Now());
  // Inactivity is counted from the start of the frame.
  call.frame.LastActivity = call.SecondsNow();
  // From here on, a lost carrier ends the call instead of turning it local.
  call.frame.FrameStarted = true;
  call.frame.CarrierGone = false;
  call.term.CursorRow = 1;
  call.term.CursorColumn = 1;
}

void ReadCommandLine(Call& call, const std::vector<std::string>& args) {
  const CommandLineOptions options = ParseCommandLine(args, Environment("IRQ"));
  FrameState& frame = call.frame;
  frame.CommandLine.clear();
  // The words are joined with single blanks as given, e.g. "cfg /FD" from two words.
  for (const std::string& word : args)
    frame.CommandLine += (frame.CommandLine.empty() ? "" : " ") + word;
  frame.IrqNumber = options.irq;
  frame.FossilMode = options.fossil;
  frame.LocalCommandLine = options.local;
  frame.ConfigPath = options.configPath;
}

void SetUpLocalCall(Call& call) {
  const ClockTime now = call.term.clock.Now();
  CallerRecord& caller = call.caller;
  caller.UserName = "SysOp";
  caller.FirstName = "SysOp";
  caller.MinutesLeft = 999;
  caller.TimesOn = 1;
  call.frame.BbsName = "Local";
  caller.ComPort = 1;
  caller.LocalMode = true;
  caller.NodeNumber = 1;
  caller.ScreenOn = true;
  caller.LogonTime = TimeText(now).substr(0, 5);
  caller.LogonMinute = static_cast<int16_t>(MinuteOfDay(now));
  caller.LastCallDate = ShortDateText(now);
  caller.BaudRate = "LOCAL";
  caller.LockedRate = "LOCAL";
  caller.AnsiOn = true;
  caller.ColorOn = true;
}

[[noreturn]] void RefuseMissingConfiguration(Call& call) {
  ShowErrorBanner(call.term, "No Configuration file has been specified!", 3);
  throw CallEnded{kStartFailedExitCode};
}

// A drop file's LOCAL speed makes the call local, except on the stdio line: whoever the
// BBS put there is the caller, whatever the drop file says (the speed stays for the status
// line and the write-back).
void CompleteCallerRecord(Call& call) {
  CallerRecord& caller = call.caller;
  // A caller with no first name gets the user name's first word, e.g. "A" from "A B". A one-word
  // name leaves the first name empty.
  const size_t blank = caller.UserName.find(' ');
  if (caller.FirstName.empty() && blank != std::string::npos)
    caller.FirstName = caller.UserName.substr(0, blank);
  caller.LocalMode =
      call.frame.LocalCommandLine || (caller.BaudRate == "LOCAL" && !call.frame.FossilMode);
}

}  // namespace

void DoorStart(Call& call, const std::vector<std::string>& args) {
  OsVersion version = call.os.Version();
  // A reported major version of 0 counts as 1, so it is refused like any version below 3.
  if (version.major == 0)
    version.major = 1;
  if (version.major < kLowestOsMajor)
    RefuseOldOs(call);

  ResetFrameValues(call);
  try {
    ReadCommandLine(call, args);
  } catch (const RunTimeError& error) {
    FrameErrorHandler(call, error);
  }
  if (call.frame.LocalCommandLine) {
    SetUpLocalCall(call);
  } else {
    // This is checked before any reading, so an empty path gets its own banner and exit code.
    if (call.frame.ConfigPath.empty())
      RefuseMissingConfiguration(call);
    ReadConfigurationAndDropFile(call);
  }

  CompleteCallerRecord(call);
  OfferSysopConsole(call);
  DrawStatusLine(call.term);
  // The cursor is taken after the status line is drawn, so output resumes where the screen left
  // it.
  call.term.CursorRow = call.term.screen.Row();
  call.term.CursorColumn = call.term.screen.Column();
  if (call.caller.LocalMode)
    return;
  OpenCallerLine(call);
  call.frame.CarrierWatchArmed = true;
}

}  // namespace talvo
