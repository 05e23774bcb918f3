#include "frame/dos_shell.h"

#include <cstdlib>

#include "frame/press_enter.h"
#include "frame/restore_screen.h"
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

}  // namespace

std::vector<std::string> ShellCommand(const char* shellVariable) {
  if (shellVariable == nullptr || *shellVariable == '\0')
    return {kFallbackShell};
  return {shellVariable};
}

void DosShell(Call& call) {
  // A stdio door's standard input and output are the caller's connection: a shell started
  // there would be the caller's, not the sysop's, unless the sysop's console runs it.
  if (call.frame.FossilMode && !call.term.console.RunsShellItself())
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
