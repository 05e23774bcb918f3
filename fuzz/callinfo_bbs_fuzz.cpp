// Reads arbitrary bytes as CALLINFO.BBS, writes the record back and reads that again. The
// reader takes any bytes (a number too wide for its field is held at the field's end), and
// they must survive the round trip: always 36 lines, the second reading writes back exactly what
// the first wrote and agrees on the values the door derives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/callinfo_bbs.h"
#include "dropfile/text_file.h"

namespace {

constexpr size_t kWrittenLines = 36;

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  talvo::CallerRecord first;
  // No drop-file number ends a call: the reader takes any bytes.
  talvo::ReadCallinfoBbs(bytes, first);
  Check(first.NodeNumber >= 1);
  first.TimeLeft = first.MinutesLeft;
  const std::string written = talvo::WriteCallinfoBbs(first);
  Check(talvo::LineCount(written) == kWrittenLines);

  talvo::CallerRecord second;
  talvo::ReadCallinfoBbs(written, second);
  second.TimeLeft = second.MinutesLeft;
  Check(talvo::WriteCallinfoBbs(second) == written);
  Check(second.ComPort == first.ComPort && second.LocalMode == first.LocalMode);
  Check(second.BaudRate == first.BaudRate && second.ColorOn == first.ColorOn);
  Check(second.MinutesLeft == first.MinutesLeft && second.LogonMinute == first.LogonMinute);
  Check(second.NodeNumber == first.NodeNumber && second.ErrorCorrected == first.ErrorCorrected);
  return 0;
}
