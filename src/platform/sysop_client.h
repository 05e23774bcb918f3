#pragma once

#include <sys/types.h>

#include <string>

namespace talvo {

// The key that leaves an attached sysop console (Ctrl-]); the call goes on without it.
constexpr char kSysopDetachKey = '\x1d';

// Whether a door whose socket is served by `doorUser` may be shown this terminal's keys:
// only a door of this user, or of root, which could read them anyway.
bool DoorMayBeTrusted(uid_t doorUser, uid_t ownUser);

// Attaches this terminal to the door listening at `path`: shows its local screen and sends
// it the keys typed here until the detach key or the end of the call. Returns the exit code:
// 0, or 1 with a message on standard error when it cannot attach (nothing there, a program
// of another user answering, or a door that turns it away).
int RunSysopClient(const std::string& path);

}  // namespace talvo
