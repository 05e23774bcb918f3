// How long the door takes to build the bytes of its opening screens for the caller, with
// the local screen kept in step as in a real call (the sysop's display itself is not drawn).
#include <benchmark/benchmark.h>

#include <string>

#include "door/screens.h"
#include "frame/call.h"
#include "frame/door_start.h"
#include "platform/clock.h"
#include "platform/os.h"
#include "platform/sysop_console.h"
#include "serial/line.h"
#include "support/fake_clock.h"
#include "term/line_ends.h"

namespace talvo {
namespace {

// A caller who presses ENTER at every pause; what the door sends is counted and dropped.
class EnterPressingLine : public NullLine {
 public:
  bool CharWaiting() override { return true; }
  int ReadChar() override { return '\r'; }
  void SendString(const std::string& bytes) override { sent += bytes.size(); }
  size_t sent = 0;
};

struct BenchCall {
  BenchCall() : clock(ClockTime{2026, 6, 15, 12, 0, 0, 0}), call(line, console, clock, os) {
    DoorStart(call, {"LOCAL"});
    call.caller.LocalMode = false;
    call.caller.BaudRate = "57600";
  }
  EnterPressingLine line;
  NullConsole console;
  FakeClock clock;
  PosixOs os;
  Call call;
};

void BuildScreen(benchmark::State& state, void (*screen)(Call&), bool ansi) {
  BenchCall bench;
  bench.call.caller.AnsiOn = ansi;
  for (auto _ : state) {
    ClearScreen(bench.call.term);
    screen(bench.call);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bench.line.sent));
  state.counters["bytes_per_screen"] =
      benchmark::Counter(static_cast<double>(bench.line.sent) / state.iterations());
}

BENCHMARK_CAPTURE(BuildScreen, welcome_ansi, ShowWelcome, true);
BENCHMARK_CAPTURE(BuildScreen, welcome_plain, ShowWelcome, false);
BENCHMARK_CAPTURE(BuildScreen, title_ansi, ShowTitle, true);

}  // namespace
}  // namespace talvo

BENCHMARK_MAIN();
