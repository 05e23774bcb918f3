// Reads arbitrary bytes as USERINFO.DAT over a record that DOOR.SYS filled, writes the
// record back and reads that again. The reader takes any bytes (a number too wide for its
// field is held at the field's end), and they must survive the round trip: the second reading
// writes back exactly what the first wrote, with the same speed, minutes left and logon minute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/userinfo_dat.h"

namespace {

void Check(bool holds) {
  if (!holds)
    std::abort();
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
  // No drop-file number ends a call: the reader takes any bytes.
  talvo::ReadUserinfoDat(bytes, first);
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
