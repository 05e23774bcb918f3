#pragma once

#include <string>
#include <vector>

#include "frame/call.h"

namespace talvo {

// The sysop's command interpreter: $SHELL, or /bin/sh when that is unset or empty.
std::vector<std::string> ShellCommand(const char* shellVariable);

// Whether TALVO_SHELL's value switches the shell key on for a terminal that is only taken
// to be the sysop's: "1" does, anything else or nothing does not.
bool ShellSwitchedOn(const char* switchVariable);

// Lets the sysop leave for a shell on the local terminal while the caller waits, then
// brings both screens and the interrupted input back. Only for a sysop known to be there:
// an attached sysop console, which runs the shell itself, or the terminal of a LOCAL call;
// on a drop-file call's terminal only with TALVO_SHELL=1, and never on a stdio door's
// standard input and output, which belong to the caller.
void DosShell(Call& call);

}  // namespace talvo
