#pragma once

#include <string>
#include <vector>

#include "frame/call.h"

namespace talvo {

// The sysop's command interpreter: $SHELL, or /bin/sh when that is unset or empty.
std::vector<std::string> ShellCommand(const char* shellVariable);

// Lets the sysop leave for a shell on the local terminal while the caller waits, then
// brings both screens and the interrupted input back. Does nothing in a stdio door, whose
// standard input and output belong to the caller, unless its sysop console runs the shell.
void DosShell(Call& call);

}  // namespace talvo
