// Reads arbitrary bytes as TRIBBS.SYS, writes the record back and reads that again. The
// reader takes any bytes (a number too wide for its field is held at the field's end), and
// they must survive the round trip: the second reading writes back exactly
// what the first wrote and agrees on what the door derives (speeds, ANSI, sysop's name).
// A locked rate of LOCAL beside a real speed is exempt: it goes back as 0, which reads as
// the speed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/tribbs_sys.h"

namespace {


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
  talvo::ReadTribbsSys(bytes, first, now);
  first.TimeLeft = first.MinutesLeft;
  const std::string written = talvo::WriteTribbsSys(first);

  talvo::CallerRecord second;
  talvo::ReadTribbsSys(written, second, now);
  second.TimeLeft = second.MinutesLeft;
  if (first.LockedRate == "LOCAL")
    second.LockedRate = first.LockedRate;
  Check(talvo::WriteTribbsSys(second) == written);
  Check(second.BaudRate == first.BaudRate && second.LockedRate == first.LockedRate);
  Check(second.AnsiOn == first.AnsiOn && second.ErrorCorrected == first.ErrorCorrected);
  Check(second.SysopName == first.SysopName && second.SysopLastName == first.SysopLastName);
  return 0;
}
