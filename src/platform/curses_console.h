#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/pc_keys.h"
#include "platform/ready_signal.h"
#include "platform/sysop_console.h"

struct screen;

namespace talvo {

// The sysop's console on the terminal of standard input and output, through ncursesw.
class CursesConsole : public SysopConsole {
 public:
  // Takes over the terminal; throws std::runtime_error when curses cannot run on it.
  CursesConsole();
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  // Sends only the cells that changed since the last image, all of them after a resize.
  void Present(const ScreenImage& image) override;
  std::string ReadKey() override;
  void FlushKeyboard() override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  // Readable when the keyboard has input or a key is already decoded and waiting.
  int PollFd() const override;

  // Puts the terminal back as it was found, without curses, so it is safe in an atexit
  // handler and in a signal handler. Does nothing while no console holds the terminal.
  static void RestoreTerminal();

 private:
  enum class ColourMode { kNone, kEight, kSixteen };

  void StartColours();
  void DrawCell(int row, int column, uint16_t cell);
  void DrawSizeNotice(int line);
  void PlaceCursor(const ScreenImage& image, int rows, int columns);
  void RedrawAll();

  ::screen* screen_ = nullptr;
  ColourMode colourMode_ = ColourMode::kNone;
  ScreenImage shown_;
  bool everythingStale_ = true;
  bool suspended_ = false;
  PcKeyDecoder decoder_;
  std::deque<std::string> waiting_;
  // Readable while decoded keys wait in waiting_.
  ReadySignal held_;
  int pollFd_ = -1;
};

// Makes exit() and the fatal signals (SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) restore the terminal first; a signal then takes its default course.
// Signals that are ignored stay ignored. SIGINT is left alone: in raw mode Ctrl-C is a key.
void InstallTerminalRestoreHandlers();

// A curses console when standard input and output are a terminal that curses can drive,
// otherwise a console that shows nothing and has no keys.
std::unique_ptr<SysopConsole> OpenSysopConsole();

}  // namespace talvo
