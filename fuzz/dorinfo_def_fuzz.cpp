// Reads arbitrary bytes as DORINFOx.DEF, writes the record back and reads that again. The
// reader takes any bytes (a number too wide for its field is held at the field's end), and
// they must survive the round trip: the second reading writes back exactly what the first
// wrote and agrees on the values the door derives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/dorinfo_def.h"

namespace {

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const talvo::ClockTime now{2026, 6, 15, 9, 7, 0, 0};
  const std::string path = "/bbs/DORINFO7.DEF";
  talvo::CallerRecord first;
  // No drop-file number ends a call: the reader takes any bytes.
  talvo::ReadDorinfoDef(bytes, path, first, now);
  Check(first.NodeNumber == 7);
  first.TimeLeft = first.MinutesLeft;
  const std::string written = talvo::WriteDorinfoDef(first);

  talvo::CallerRecord second;
  talvo::ReadDorinfoDef(written, path, second, now);
  second.TimeLeft = second.MinutesLeft;
  Check(talvo::WriteDorinfoDef(second) == written);
  // A speed line that starts with LOCAL sends the port back as COM0.
  const bool local = first.LocalMode || first.BaudRate == "LOCAL";
  Check(second.ComPort == (local ? 0 : first.ComPort) && second.LocalMode == local);
  Check(second.BaudRate == first.BaudRate && second.ColorOn == first.ColorOn);
  Check(second.MinutesLeft == first.MinutesLeft && second.SecurityLevel == first.SecurityLevel);
  Check(second.UserName == first.UserName);
  return 0;
}
