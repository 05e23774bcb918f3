#include "frame/door_start.h"

#include <cstdlib>

#include "frame/command_line.h"
#include "frame/door_end.h"
#include "frame/elapsed.h"
#include "frame/error_banner.h"
#include "frame/remote_start.h"
#include "platform/call_end.h"
#include "term/error_trap.h"
#include "term/status_line.h"

namespace talvo {

namespace {

constexpr int kLowestOsMajor = 3;
constexpr int kAnsiProbeTries = 2;
constexpr int kAnsiProbeMilliseconds = 2000;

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
  DoorEnd(call, "N");
}

void ResetFrameValues(Call& call) {
  call.caller.TimeAdjust = 0;
  call.term.DoorStartMinute = MinuteOfDay(call.term.clock.Now());
  call.frame.LastActivity = call.SecondsNow();
  call.frame.FrameStarted = true;
  call.frame.CarrierGone = false;
  call.term.CursorRow = 1;
  call.term.CursorColumn = 1;
}

void ReadCommandLine(Call& call, const std::vector<std::string>& args) {
  const CommandLineOptions options = ParseCommandLine(args, Environment("IRQ"));
  FrameState& frame = call.frame;
  frame.CommandLine.clear();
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

void CompleteCallerRecord(CallerRecord& caller) {
  const size_t blank = caller.UserName.find(' ');
  if (caller.FirstName.empty() && blank != std::string::npos)
    caller.FirstName = caller.UserName.substr(0, blank);
  caller.LocalMode = caller.BaudRate == "LOCAL";
}

// Waits up to the probe's time for the reply to start with "[".
bool AnsiReplyArrived(Call& call) {
  Line& line = call.term.line;
  const ClockTime start = call.term.clock.Now();
  while (true) {
    while (line.CharWaiting()) {
      if (line.ReadChar() == '[')
        return true;
    }
    const int64_t waited = MillisecondsSince(start, call.term.clock.Now());
    if (waited >= kAnsiProbeMilliseconds)
      return false;
    call.term.clock.WaitReadable({line.PollFd()},
                                 static_cast<int>(kAnsiProbeMilliseconds - waited));
  }
}

}  // namespace

void DoorStart(Call& call, const std::vector<std::string>& args) {
  OsVersion version = call.os.Version();
  if (version.major == 0)
    version.major = 1;
  if (version.major < kLowestOsMajor)
    RefuseOldOs(call);

  ResetFrameValues(call);
  try {
    ReadCommandLine(call, args);
    if (call.frame.LocalCommandLine) {
      SetUpLocalCall(call);
    } else {
      if (call.frame.ConfigPath.empty())
        RefuseMissingConfiguration(call);
      ReadConfigurationAndDropFile(call);
    }
  } catch (const RunTimeError& error) {
    ErrorTrap(call.term, error.number, error.line);
  }

  CompleteCallerRecord(call.caller);
  DrawStatusLine(call.term);
  call.term.CursorRow = call.term.screen.Row();
  call.term.CursorColumn = call.term.screen.Column();
}

void DetectAnsi(Call& call) {
  if (call.caller.LocalMode) {
    call.caller.AnsiOn = true;
    return;
  }
  Line& line = call.term.line;
  for (int attempt = 0; attempt < kAnsiProbeTries; ++attempt) {
    line.PurgeInput();
    line.SendString("\x1b[6n");
    Present(call.term);
    if (AnsiReplyArrived(call)) {
      call.caller.AnsiOn = true;
      line.PurgeInput();
      return;
    }
  }
}

}  // namespace talvo
