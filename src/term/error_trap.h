#pragma once

#include <string>

#include "term/terminal.h"

namespace talvo {

// The wording of a run-time error number ("File not found", ..., "Undefined error").
std::string ErrorText(int number);

// Shows the error banner locally, appends its line to LINTEL.ERR and ends the program
// (throws CallEnded with exit code 2).
[[noreturn]] void ErrorTrap(Terminal& term, int errorNumber, int errorLine);

// Writes a line to the door's standard error when that is a log the BBS keeps: not the
// caller's line and not a terminal. It still takes the line when the disk that holds
// LINTEL.ERR is full.
void TellStandardError(const Line& line, const std::string& text);

// A number as LINTEL.ERR has always had it: a sign place in front (a blank unless it is a
// minus), a blank behind.
std::string LogNumber(int n);

// Appends one line (CR LF added) to LINTEL.ERR in the current directory.
void AppendErrorLog(const std::string& line);

}  // namespace talvo
