#include "frame/dos_shell.h"

#include <cstdlib>
#include <string>

#include "frame/press_enter.h"
#include "frame/restore_screen.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

const char* const kFallbackShell = "/bin/sh";

void ClearWholeLocalScreen(Screen& screen) {
  screen.SetWindow(1, Screen::kRows);
  screen.ClearWindow();
}

// The shell gets the sysop's terminal to itself, on a blank screen; the door's view comes
// back cleared as well.
void RunShell(Call& call) {
  Terminal& term = call.term;
  ClearWholeLocalScreen(term.screen);
  Present(term);
  term.console.Suspend();
  if (term.console.RunsShellItself())
    term.console.RunShell();
  else
    call.os.Run(ShellCommand(std::getenv("SHELL")));
  term.console.Resume();
  ClearWholeLocalScreen(term.screen);
}

// The shell leaves the door, so it is offered only to a sysop the door knows is there: at
// an attached console (its socket admits only the door's own user) or at the terminal of a
// LOCAL call. A drop-file call's terminal is only taken to be the sysop's: a BBS that left
// /FD off its command line puts the caller there, so the sysop has to switch it on.
bool ShellKeyAllowed(const Call& call) {
  if (call.term.console.RunsShellItself())
    return true;
  if (call.frame.FossilMode)
    return false;
  return call.frame.LocalCommandLine || ShellSwitchedOn(std::getenv("TALVO_SHELL"));
}

}  // namespace

bool ShellSwitchedOn(const char* switchVariable) {
  return switchVariable != nullptr && std::string(switchVariable) == "1";
}

std::vector<std::string> ShellCommand(const char* shellVariable) {
  if (shellVariable == nullptr || *shellVariable == '\0')
    return {kFallbackShell};
  return {shellVariable};
}

void DosShell(Call& call) {
  if (!ShellKeyAllowed(call))
    return;
  Terminal& term = call.term;
  // Kept here rather than in one shared buffer, so a shell or chat started from this
  // shell's pause cannot overwrite it.
  const ScreenBuffer saved = SaveScreen(term.screen);
  const InterruptedInput kept = KeepInterruptedInput(call);

  NewLines(term, 1);
  ShowText(term, "Sysop has exited to DOS ...", TextStyle(12).Nl());
  NewLines(term, 1);

  RunShell(call);
  // Time in the shell is the sysop's, not the caller's inactivity.
  call.frame.LastActivity = call.SecondsNow();

  ClearScreen(term);
  NewLines(term, 2);
  ShowText(term, "I'm back. Thanks for waiting!", TextStyle(11).Nl().Ctr());
  PressEnter(call);
  RestoreScreen(term, saved);
  ResumeInterruptedInput(call, kept);
}

}  // namespace talvo
