// Reads arbitrary bytes as SFDOORS.DAT, writes the record back and reads that again. The
// reader takes any bytes (a number too wide for its field is held at the field's end), and
// they must survive the round trip: the second reading writes back exactly
// what the first wrote and agrees on what the door derives (speed, ANSI, logon time).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/sfdoors_dat.h"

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
  talvo::ReadSfdoorsDat(bytes, first, now);
  first.TimeLeft = first.MinutesLeft;
  const std::string written = talvo::WriteSfdoorsDat(first);

  talvo::CallerRecord second;
  talvo::ReadSfdoorsDat(written, second, now);
  second.TimeLeft = second.MinutesLeft;
  Check(talvo::WriteSfdoorsDat(second) == written);
  Check(second.BaudRate == first.BaudRate && second.AnsiOn == first.AnsiOn);
  Check(second.ErrorCorrected == first.ErrorCorrected && second.LogonTime == first.LogonTime);
  return 0;
}
