#include "frame/detect_ansi.h"

#include "frame/call_signals.h"
#include "platform/clock.h"
#include "serial/line_signals.h"

namespace talvo {

namespace {

constexpr int kAnsiProbeTries = 2;
constexpr int kAnsiProbeMilliseconds = 2000;
// A cursor report, ESC [ row ; column R, is at most ESC [ 9999 ; 9999 R: past this many
// bytes after the "[" whatever comes is not the report.
constexpr int kLongestReportTail = 10;

enum class ProbeReply { kNone, kAnsi, kCallerGone, kSignalled };

// Waits up to the probe's time for a reply with a "[", then for the rest of the cursor
// report through its final "R", so that none of it is left to be read as typing. The time
// holds and a signal is seen between any two bytes, however fast the caller sends. A line
// that drops meanwhile without a signal is left for the input loop to notice.
ProbeReply AwaitProbeReply(Call& call) {
  Line& line = call.term.line;
  Clock& clock = call.term.clock;
  const ClockTime start = clock.Now();
  bool bracketSeen = false;
  int tailBytes = 0;
  while (true) {
    if (CallEndSignalled())
      return ProbeReply::kSignalled;
    const int64_t waited = MillisecondsSince(start, clock.Now());
    if (waited >= kAnsiProbeMilliseconds)
      return bracketSeen ? ProbeReply::kAnsi : ProbeReply::kNone;
    if (line.CharWaiting()) {
      const int byte = line.ReadChar();
      if (!bracketSeen)
        bracketSeen = byte == '[';
      else if (byte == 'R' || ++tailBytes >= kLongestReportTail)
        return ProbeReply::kAnsi;
      continue;
    }
    if (line.CarrierLost())
      return ProbeReply::kCallerGone;
    clock.WaitReadable({line.PollFd(), SignalWakeFd()},
                       static_cast<int>(kAnsiProbeMilliseconds - waited));
  }
}

}  // namespace

void DetectAnsi(Call& call) {
  if (call.caller.LocalMode) {
    call.caller.AnsiOn = true;
    return;
  }
  Line& line = call.term.line;
  for (int attempt = 0; attempt < kAnsiProbeTries; ++attempt) {
    line.PurgeInput();
    line.SendString("\x1b[6n");
    Present(call.term);
    const ProbeReply reply = AwaitProbeReply(call);
    if (reply == ProbeReply::kSignalled)
      EndCallIfSignalled(call);
    if (reply == ProbeReply::kCallerGone || reply == ProbeReply::kSignalled)
      return;
    if (reply == ProbeReply::kAnsi) {
      call.caller.AnsiOn = true;
      line.PurgeInput();
      return;
    }
  }
}

}  // namespace talvo
