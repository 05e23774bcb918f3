#include "term/error_trap.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/call_end.h"
#include "platform/file_io.h"
#include "platform/owned_link_open.h"
#include "term/print_direct.h"
#include "term/screen_routines.h"

namespace talvo {

namespace {

constexpr int kErrorExitCode = 2;
constexpr char kErrorLogName[] = "LINTEL.ERR";
// How long a log that takes no more bytes (a full pipe) may hold the door on its way out.
constexpr int kStandardErrorWaitMs = 100;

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

bool SameFile(const struct stat& a, int fd) {
  struct stat b {};
  return fd >= 0 && fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// BBSes log what a door writes to standard error, but it may also be the caller's line, where
// the caller is told nothing, or a terminal, which is the caller's or the sysop's screen (the
// banner says it there).
bool StandardErrorIsALog(const Line& line) {
  struct stat errors {};
  if (isatty(STDERR_FILENO) || fstat(STDERR_FILENO, &errors) != 0)
    return false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, line.ChildInputFd(), line.ChildOutputFd()}) {
    if (SameFile(errors, fd))
      return false;
  }
  return true;
}

}  // namespace

std::string LogNumber(int n) {
  return (n < 0 ? "" : " ") + std::to_string(n) + " ";
}

std::string ErrorText(int number) {
  for (const ErrorWording& entry : kErrorTexts) {
    if (entry.number == number)
      return entry.text;
  }
  return "Undefined error";
}

void TellStandardError(const Line& line, const std::string& text) {
  if (!StandardErrorIsALog(line))
    return;
  pollfd polled{STDERR_FILENO, POLLOUT, 0};
  if (poll(&polled, 1, kStandardErrorWaitMs) == 1 && (polled.revents & POLLOUT))
    WriteAll(STDERR_FILENO, text + "\n");
}

// Best effort: the writers of this log are on their way out. A line that cannot be written
// (a full disk) leaves no empty file behind, which would say an error happened but not which.
void AppendErrorLog(const std::string& line) {
  bool created = true;
  int fd = OpenRefusingForeignLinks(kErrorLogName, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, 0644);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = OpenRefusingForeignLinks(kErrorLogName, O_WRONLY | O_APPEND, 0);
  }
  if (fd < 0)
    return;
  struct stat written {};
  if (!WriteAll(fd, line + "\r\n") && created && fstat(fd, &written) == 0 && written.st_size == 0)
    unlink(kErrorLogName);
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
  const std::string logLine = "Lintel: ERROR # " + LogNumber(errorNumber) + " in Line" +
                              LogNumber(errorLine) + " ON " + DateText(now) + " AT " +
                              TimeText(now);
  AppendErrorLog(logLine);
  TellStandardError(term.line, logLine);
  // The line is handed back as it was found; the caller simply hears nothing more.
  term.line.ClosePort();
  throw CallEnded{kErrorExitCode};
}

}  // namespace talvo
