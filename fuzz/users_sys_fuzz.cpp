// Reads arbitrary bytes as USERS.SYS. The only refusal allowed is Input past end; what is
// read is written back in the layout it was read with, and reading and writing that again
// gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/users_sys.h"
#include "platform/call_end.h"

namespace {

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const talvo::ClockTime now{1995, 6, 14, 21, 5, 0, 0};
  talvo::CallerRecord first;
  try {
    talvo::ReadUsersSys(bytes, first);
  } catch (const talvo::RunTimeError& error) {
    Check(error.number == 62);
    Check(size < talvo::kUsersSysLongSize);
    return 0;
  }
  // The expiration date comes from the USERS file: any six bytes will do.
  first.ExpirationDate = bytes.substr(size - 6);
  first.LogoffRequested = bytes[1] & 1;
  const std::string written = talvo::UpdatedUsersSys(first, now);
  Check(written.size() == (first.UsersSysVersion >= talvo::kUsersSysAliasVersion
                               ? talvo::kUsersSysLongSize
                               : talvo::kUsersSysShortSize));
  Check(written.substr(0, 39) == bytes.substr(0, 39));
  talvo::CallerRecord second;
  talvo::ReadUsersSys(written, second);
  second.ExpirationDate = first.ExpirationDate;
  second.LogoffRequested = first.LogoffRequested;
  Check(talvo::UpdatedUsersSys(second, now) == written);
  return 0;
}
