#include "frame/sysop_console_offer.h"

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "term/error_trap.h"

namespace talvo {

void OfferSysopConsole(Call& call) {
  const std::string problem = call.term.console.OfferForNode(call.caller.NodeNumber);
  if (problem.empty())
    return;
  std::fprintf(stderr, "talvo: no sysop console for this call: %s\n", problem.c_str());
  const ClockTime now = call.term.clock.Now();
  AppendErrorLog("Talvo: no sysop console for this call: " + problem + " ON " + DateText(now) +
                 " AT " + TimeText(now));
}

}  // namespace talvo
