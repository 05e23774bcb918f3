// Reads arbitrary bytes as USERINFO.DAT over a record that DOOR.SYS filled, writes the
// record back and reads that again. Bytes the reader refuses must be an overflow at one of
// the number lines and must leave the record as it was; bytes it takes must survive the
// round trip: the second reading writes back exactly what the first wrote, with the same
// speed, minutes left and logon minute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/userinfo_dat.h"
#include "platform/call_end.h"

namespace {

void Check(bool holds) {
  if (!holds)
    std::abort();
}

bool IsNumberLine(int line) {
  return line == 8 || line == 10 || line == 11 || line == 13 || line == 17 || line == 18;
}

// What the DOOR.SYS beside the file might have given.
talvo::CallerRecord FromDoorSys() {
  talvo::CallerRecord caller;
  caller.ComPort = 1;
  caller.NodeNumber = 2;
  caller.BaudRate = "57600";
  caller.UserName = "FROM DOOR.SYS";
  caller.LogonTime = "11:58";
  caller.LogonMinute = 11 * 60 + 58;
  caller.MinutesLeft = 45;
  return caller;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  talvo::CallerRecord first = FromDoorSys();
  try {
    talvo::ReadUserinfoDat(bytes, first);
  } catch (const talvo::RunTimeError& error) {
    Check(error.number == 6 && IsNumberLine(error.line));
    Check(first.UserName == "FROM DOOR.SYS" && first.MinutesLeft == 45);
    return 0;
  }
  Check(first.ComPort == 1 && first.NodeNumber == 2);
  first.TimeLeft = first.MinutesLeft;
  const std::string written = talvo::WriteUserinfoDat(first);

  talvo::CallerRecord second = FromDoorSys();
  talvo::ReadUserinfoDat(written, second);
  second.TimeLeft = second.MinutesLeft;
  Check(talvo::WriteUserinfoDat(second) == written);
  Check(second.BaudRate == first.BaudRate && second.MinutesLeft == first.MinutesLeft);
  Check(second.LogonTime == first.LogonTime && second.LogonMinute == first.LogonMinute);
  Check(second.ErrorCorrected == first.ErrorCorrected);
  return 0;
}
