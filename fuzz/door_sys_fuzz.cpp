// Reads arbitrary bytes as DOOR.SYS, writes the record back and reads that again. The reader
// takes any bytes (a number too wide for its field is held at the field's end), and they
// must survive the round trip: the second reading writes back exactly what the first wrote and
// agrees on the values the door derives (port, local call, speed, colour, minutes, logon minute).
// A last-call date shorter than mm/dd/yy is exempt: its dashes land elsewhere each time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/door_sys.h"

namespace {

constexpr size_t kDateLength = 8;

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const talvo::ClockTime now{2026, 6, 15, 9, 7, 0, 0};
  talvo::CallerRecord first;
  // No drop-file number ends a call: the reader takes any bytes.
  talvo::ReadDoorSys(bytes, first, now);
  first.TimeLeft = first.MinutesLeft;
  const std::string written = talvo::WriteDoorSys(first);

  talvo::CallerRecord second;
  talvo::ReadDoorSys(written, second, now);
  second.TimeLeft = second.MinutesLeft;
  if (first.LastCallDate.size() != kDateLength)
    second.LastCallDate = first.LastCallDate;
  Check(talvo::WriteDoorSys(second) == written);
  Check(second.ComPort == first.ComPort && second.LocalMode == first.LocalMode);
  Check(second.BaudRate == first.BaudRate && second.ColorOn == first.ColorOn);
  Check(second.MinutesLeft == first.MinutesLeft);
  const bool logonTimeWritten = !first.MainDirPath.empty() && !first.GenDirPath.empty();
  Check(!logonTimeWritten || second.LogonMinute == first.LogonMinute);
  return 0;
}
