/*
 * Runs the door's steps in a fixed order for one call. It first names the program, runs DoorStart
 * and builds the Door, which takes over the random source. Then it detects ANSI, checks the daily
 * limit, shows the welcome and title screens and runs the prize draw. A RunTimeError from those
 * steps goes to the error trap with its number and line. A stopped lock wait goes to
 * EndAfterStoppedLockWait.
 */
#include "door/run_door.h"

#include <utility>

#include "door/daily_limit.h"
#include "door/prize_draw.h"
#include "door/program_info.h"
#include "door/screens.h"
#include "frame/detect_ansi.h"
#include "frame/door_start.h"
#include "frame/lock_wait.h"
#include "frame/press_enter.h"
#include "platform/call_end.h"
#include "platform/locked_file.h"
#include "term/error_trap.h"
#include "term/line_ends.h"

namespace talvo {

void RunDoor(Call& call, const std::vector<std::string>& args, UniformSource random) {
  // Set before DoorStart, so the frame's start-up already has the title, short name and version.
  call.term.ProgramTitle = "Talvo";
  call.term.ProgramShortName = "Talvo";
  call.term.ProgramVersion = std::string(" Ver ") + kTalvoVersion;
  DoorStart(call, args);
  // random is moved into the Door here, so the parameter is empty from this line on.
  Door door(call, std::move(random));
  // Empty in a local call, which reads no configuration file.
  door.state.AttemptLimitText = call.frame.AttemptLimitText;
  // DoorStart and building the Door run outside this try, so their errors are not caught by these
  // two handlers.
  try {
    DetectAnsi(call);
    ClearScreen(call.term);
    CheckDailyLimit(door);
    ShowWelcome(call);
    ClearScreen(call.term);
    ShowTitle(call);
    PressEnter(call);
    PrizeDraw(door);
  } catch (const RunTimeError& error) {
    DoorErrorHandler(call, error.number, error.line);
  } catch (const LockWaitStopped& stopped) {
    EndAfterStoppedLockWait(call, stopped.line);
  }
}

void DoorErrorHandler(Call& call, int errorNumber, int errorLine) {
  ErrorTrap(call.term, errorNumber, errorLine);
}

}  // namespace talvo
