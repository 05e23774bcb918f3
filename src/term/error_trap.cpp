#include "term/error_trap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/call_end.h"
#include "platform/file_io.h"
#include "platform/owned_link_open.h"
#include "term/screen_routines.h"

namespace talvo {

namespace {

constexpr int kErrorExitCode = 2;

// Numbers as the log has always had them: a sign place in front, a blank behind.
std::string LogNumber(int n) {
  return (n < 0 ? "" : " ") + std::to_string(n) + " ";
}

struct ErrorWording {
  int number;
  const char* text;
};

constexpr ErrorWording kErrorTexts[] = {
    {1, "NEXT without FOR"},    {2, "Syntax Error"},           {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},         {5, "Illegal Function Call"},  {6, "Overflow"},
    {7, "Out of Memory"},       {9, "Subscript out of range"}, {10, "Duplicate Definition"},
    {11, "Division by Zero"},   {13, "Type Mismatch"},         {14, "Out of String Space"},
    {24, "Device Timeout"},     {26, "FOR without NEXT"},      {29, "WHILE without WEND"},
    {30, "WEND without WHILE"}, {50, "FIELD overflow"},        {52, "Bad File Number"},
    {53, "File not found"},     {54, "Bad File Mode"},         {55, "File already OPEN"},
    {57, "Device I/O Error"},   {58, "File Already Exists"},   {61, "Disk Full"},
    {62, "Input Past End"},     {63, "Bad record number"},     {64, "Bad file name"},
    {68, "Device unavailable"}, {70, "Permission denied"},     {75, "Path/File access error"},
    {76, "Path not found"},
};

}  // namespace

std::string ErrorText(int number) {
  for (const ErrorWording& entry : kErrorTexts) {
    if (entry.number == number)
      return entry.text;
  }
  return "Undefined error";
}

// Best effort: the writers of this log are on their way out and have nobody left to tell.
void AppendErrorLog(const std::string& line) {
  const int fd = OpenRefusingForeignLinks("LINTEL.ERR", O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0)
    return;
  WriteAll(fd, line + "\r\n");
  close(fd);
}

void ErrorTrap(Terminal& term, int errorNumber, int errorLine) {
  Screen& screen = term.screen;
  screen.SetWindow(1, 23);
  screen.SetColour(15, 0);
  screen.ClearWindow();
  screen.Ring();
  BigText(screen, "ERROR!", "#", 8, 20, 207);
  screen.Locate(20, 20);
  screen.SetColour(28, 0);
  PrintDirect(screen, ErrorText(errorNumber));
  screen.SetColour(15, 0);
  PrintDirect(screen, "  Aborting.......");
  screen.NewLine();

  DelayOrKey(term, 2);

  const ClockTime now = term.clock.Now();
  AppendErrorLog("Lintel: ERROR # " + LogNumber(errorNumber) + " in Line" + LogNumber(errorLine) +
                 " ON " + DateText(now) + " AT " + TimeText(now));
  // The line is handed back as it was found; the caller simply hears nothing more.
  term.line.ClosePort();
  throw CallEnded{kErrorExitCode};
}

}  // namespace talvo
