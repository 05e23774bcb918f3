// Reads arbitrary bytes as GTUSER.BBS. Bytes the reader refuses must be a short line (Input
// Past End at a field boundary) and must leave the record as it was; bytes it takes must
// give a security level from the table, a full name made of the first and last name, a
// five-character logon time and the configured port and node untouched. GTUSER.BBS is never
// written, so there is no round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/gtuser_bbs.h"
#include "platform/call_end.h"

namespace {

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const talvo::ClockTime now{2026, 6, 15, 9, 7, 0, 0};
  talvo::CallerRecord caller;
  caller.ComPort = 2;
  caller.NodeNumber = 3;
  caller.UserName = "UNREAD";
  try {
    talvo::ReadGtuserBbs(bytes, caller, now);
  } catch (const talvo::RunTimeError& error) {
    Check(error.number == 62 && error.line >= 1 && error.line <= 9);
    Check(caller.UserName == "UNREAD" && caller.SecurityLevel == 0 && !caller.ScreenOn);
    return 0;
  }
  Check(caller.SecurityLevel >= 1 && caller.SecurityLevel <= 63);
  Check(caller.UserName == caller.FirstName + " " + caller.LastName);
  Check(caller.LogonTime.size() == 5);
  Check(caller.ScreenOn);
  Check(!caller.LocalMode || caller.BaudRate == "LOCAL");
  Check(caller.ComPort == 2 && caller.NodeNumber == 3);
  return 0;
}
