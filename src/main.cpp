#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "door/draw_source.h"
#include "door/program_info.h"
#include "door/run_door.h"
#include "frame/call.h"
#include "frame/command_line.h"
#include "platform/call_end.h"
#include "platform/clock.h"
#include "platform/curses_console.h"
#include "platform/os.h"
#include "platform/screen_text.h"
#include "platform/sysop_client.h"
#include "platform/sysop_socket.h"
#include "serial/line_signals.h"
#include "serial/serial_line.h"

namespace {

using namespace talvo;

// A stdio door has no sysop terminal of its own; with TALVO_SYSOP set, one may attach
// through a socket, which listens once the drop file has given the node.
std::unique_ptr<SysopConsole> OpenSocketConsole() {
  const char* setting = std::getenv("TALVO_SYSOP");
  if (setting == nullptr || *setting == '\0')
    return std::make_unique<NullConsole>();
  return std::make_unique<SocketSysopConsole>(setting);
}

// The sysop's terminal: the one the door was started from, except for a stdio door, whose
// standard input and output are the caller's.
std::unique_ptr<SysopConsole> OpenConsoleFor(const std::vector<std::string>& args) {
  const char* irq = std::getenv("IRQ");
  CommandLineOptions options;
  try {
    options = ParseCommandLine(args, irq ? irq : "");
  } catch (const RunTimeError&) {
    // The start reports the bad number; until then nothing may be drawn on what may be the
    // caller's line.
    return std::make_unique<NullConsole>();
  }
  if (options.fossil && !options.local)
    return OpenSocketConsole();
  return OpenSysopConsole();
}

// --help and --version answer on standard output before anything of a call is touched.
bool AnswerProgramQuery(const std::vector<std::string>& args) {
  if (args.size() != 1 || (args[0] != "--help" && args[0] != "--version"))
    return false;
  const std::string text = args[0] == "--help" ? UsageText() : VersionText();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (AnswerProgramQuery(args))
    return std::fflush(stdout) == 0 ? 0 : 1;
  if (args.size() == 2 && args[0] == "--sysop") {
    InstallTerminalRestoreHandlers();
    return RunSysopClient(args[1]);
  }

  InstallTerminalRestoreHandlers();
  InstallLineSignalHandlers();
  // Past a file-size limit (ulimit -f) a write fails with EFBIG and the door cuts its record
  // back, instead of dying on SIGXFSZ half-way through it.
  std::signal(SIGXFSZ, SIG_IGN);
  SystemClock clock;
  PosixOs os;
  SerialLine line;
  std::unique_ptr<SysopConsole> console = OpenConsoleFor(args);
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
    // A caller logged off on a line without modem lines is hung up by ending the connection.
    if (call.caller.LogoffRequested)
      line.CloseConnection();
    else
      line.ClosePort();
  }
  console.reset();
  if (consoleShown)
    PrintLastWords(lastScreen);
  if (args.empty())
    std::fputs(ShortUsage().c_str(), stderr);
  return exitCode;
}
