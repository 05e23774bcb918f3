// Reads arbitrary bytes as DORINFOx.DEF, writes the record back and reads that again. Bytes
// the reader refuses must be an overflow at the port, security or minutes line; bytes it
// takes must survive the round trip: the second reading writes back exactly what the first
// wrote and agrees on the values the door derives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/dorinfo_def.h"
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
  const std::string path = "/bbs/DORINFO7.DEF";
  talvo::CallerRecord first;
  try {
    talvo::ReadDorinfoDef(bytes, path, first, now);
  } catch (const talvo::RunTimeError& error) {
    Check(error.number == 6 && (error.line == 4 || error.line == 11 || error.line == 12));
    Check(first.DropFileType == talvo::kNoDropFile);
    return 0;
  }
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
