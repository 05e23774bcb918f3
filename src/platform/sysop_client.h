#pragma once

#include <string>

namespace talvo {

// The key that leaves an attached sysop console (Ctrl-]); the call goes on without it.
constexpr char kSysopDetachKey = '\x1d';

// Attaches this terminal to the door listening at `path`: shows its local screen and sends
// it the keys typed here until the detach key or the end of the call. Returns the exit code:
// 0, or 1 with a message on standard error when it cannot attach.
int RunSysopClient(const std::string& path);

}  // namespace talvo
