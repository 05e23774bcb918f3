/*
 * Two routes from a caught run-time error to the error trap, which takes its number and line; only
 * the frame's route clears the local text window first.
 */
#include "frame/error_handlers.h"

#include "term/error_trap.h"

namespace talvo {

namespace {

constexpr int kLastTextRow = 23;

}  // namespace

void FrameErrorHandler(Call& call, const RunTimeError& error) {
  Screen& screen = call.term.screen;
  // Rows 1 to 23 only, so the status rows below are left as they are.
  screen.SetWindow(1, kLastTextRow);
  screen.ClearWindow();
  ErrorTrap(call.term, error.number, error.line);
}

void DropFileErrorHandler(Call& call, const RunTimeError& error) {
  ErrorTrap(call.term, error.number, error.line);
}

}  // namespace talvo
