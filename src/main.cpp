#include <memory>
#include <string>
#include <vector>

#include "door/draw_source.h"
#include "door/run_door.h"
#include "frame/call.h"
#include "platform/call_end.h"
#include "platform/clock.h"
#include "platform/curses_console.h"
#include "platform/os.h"
#include "platform/screen_text.h"
#include "serial/line.h"

int main(int argc, char** argv) {
  using namespace talvo;
  const std::vector<std::string> args(argv + 1, argv + argc);

  InstallTerminalRestoreHandlers();
  SystemClock clock;
  PosixOs os;
  NullLine line;
  std::unique_ptr<SysopConsole> console = OpenSysopConsole();
  const bool consoleShown = dynamic_cast<CursesConsole*>(console.get()) != nullptr;

  int exitCode = 0;
  ScreenImage lastScreen;
  {
    Call call(line, *console, clock, os);
    try {
      RunDoor(call, args, TimeSeededSource(clock.Now()));
    } catch (const CallEnded& end) {
      exitCode = end.exitCode;
    }
    lastScreen = call.term.screen.Image();
  }
  console.reset();
  if (consoleShown)
    PrintLastWords(lastScreen);
  return exitCode;
}
