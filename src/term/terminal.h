#pragma once

#include <cstdint>
#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"
#include "platform/sysop_console.h"
#include "serial/line.h"
#include "term/console_device.h"
#include "term/screen.h"

namespace talvo {

// The caller's text area: the rows above the two status lines, the full width.
constexpr int kLastRow = 23;
constexpr int kLastColumn = 80;

// Everything the terminal output works with: the caller record, the line, the local screen
// with its console device, the sysop's terminal, the clock, and the output's own state.
struct Terminal {
  Terminal(CallerRecord& callerRecord, Line& callerLine, SysopConsole& sysopConsole,
           Clock& wallClock)
      : caller(callerRecord), line(callerLine), console(sysopConsole), clock(wallClock) {}

  CallerRecord& caller;
  Line& line;
  SysopConsole& console;
  Clock& clock;

  Screen screen;
  ConsoleDevice consoleDevice;

  // Where the next output goes on both screens: rows 1-23, columns 1-80.
  int CursorRow = 1;
  int CursorColumn = 1;
  // One-shot: the next ShowText shows its text without colour codes.
  bool RawEcho = false;
  // The text of the last answer; line ends look at it.
  std::string InputLine;

  // Status line.
  bool HelpShown = false;
  std::string ProgramTitle;
  std::string ProgramShortName;
  std::string ProgramVersion;
  int DoorStartMinute = 0;
  int NowMinute = 0;
  int MinutesInDoor = 0;
};

// Brings the sysop's terminal up to date with the local screen (and rings its bell).
void Present(Terminal& term);

// Waits whole seconds, the local screen shown meanwhile. 0 returns at once, and so does a
// signal that ends the call.
void Delay(Terminal& term, int seconds);

// The same, ended early by a key on the local keyboard (the key is consumed).
void DelayOrKey(Terminal& term, int seconds);

}  // namespace talvo
