/*
 * Asks the console to listen for the caller's node; a non-empty answer is the reason it cannot,
 * sent to standard error and appended to the error log with date and time.
 */
#include "frame/sysop_console_offer.h"

#include <string>

#include "platform/clock.h"
#include "term/error_trap.h"

namespace talvo {

void OfferSysopConsole(Call& call) {
  const std::string problem = call.term.console.OfferForNode(call.caller.NodeNumber);
  if (problem.empty())
    return;
  TellStandardError(call.term.line, "talvo: no sysop console for this call: " + problem);
  const ClockTime now = call.term.clock.Now();
  AppendErrorLog("Talvo: no sysop console for this call: " + problem + " ON " + DateText(now) +
                 " AT " + TimeText(now));
}

}  // namespace talvo
