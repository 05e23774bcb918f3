// Reads arbitrary bytes as PCBOARD.SYS, as PCBOARD.DAT and as a USERS record. The only
// refusal allowed is Input past end; what is read is written back, and reading and writing
// that again gives the same bytes, with every byte the format does not name kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "dropfile/pcboard_sys.h"
#include "platform/call_end.h"

namespace {

// Any broken property stops the run with abort, which the fuzzer reports as a crash for that
// input.
void Check(bool holds) {
  if (!holds)
    std::abort();
}

// True only for a RunTimeError numbered 62; a RunTimeError with any other number aborts.
template <typename Action>
bool Refused(Action&& action) {
  try {
    action();
  } catch (const talvo::RunTimeError& error) {
    Check(error.number == 62);
    return true;
  }
  return false;
}

void PcboardSysRoundTrip(const std::string& bytes, talvo::DropFileFormat format) {
  talvo::CallerRecord first;
  if (Refused([&] { talvo::ReadPcboardSys(bytes, format, first); }))
    return;
  // TimeLeft is set from MinutesLeft on both readings so that the two writes can match byte for
  // byte.
  first.TimeLeft = first.MinutesLeft;
  const std::string written = talvo::UpdatedPcboardSys(first, format);
  Check(written.size() == talvo::kPcboardSysSize);
  talvo::CallerRecord second;
  talvo::ReadPcboardSys(written, format, second);
  second.TimeLeft = second.MinutesLeft;
  Check(talvo::UpdatedPcboardSys(second, format) == written);
  // Offsets the updater may change; every other offset up to kPcboardSysSize must keep the input's
  // byte.
  static const std::set<size_t> kWritten = {0,  1,  2,  3,  4,  5,  6,  7,  8,   11, 12,
                                            54, 55, 63, 64, 80, 81, 82, 83, 109, 110};
  for (size_t i = 0; i < talvo::kPcboardSysSize; ++i)
    Check(kWritten.count(i) || written[i] == bytes[i]);
  Check(talvo::LogoffPcboardSys(first).size() == talvo::kPcboardSysSize);
}

// One USERS record read with the PCBOARD.SYS layout must write back stably, keeping its first 25
// bytes and everything from offset 191 on.
void UsersRecordRoundTrip(const std::string& bytes) {
  talvo::CallerRecord first;
  if (Refused([&] { talvo::ReadUsersRecord(bytes, talvo::kPcboardSys, first); }))
    return;
  const std::string written = talvo::UpdatedUsersRecord(first);
  Check(written.size() == talvo::kUsersRecordSize);
  talvo::CallerRecord second;
  talvo::ReadUsersRecord(written, talvo::kPcboardSys, second);
  Check(talvo::UpdatedUsersRecord(second) == written);
  Check(written.substr(0, 25) == bytes.substr(0, 25));
  Check(written.substr(191) == bytes.substr(191));
}

}  // namespace

// The same bytes go through both PCBOARD.SYS layouts, through PCBOARD.DAT and, cut to one record's
// length, through a USERS record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  PcboardSysRoundTrip(bytes, talvo::kPcboardSys);
  PcboardSysRoundTrip(bytes, talvo::kUsersSys);
  talvo::CallerRecord dat;
  if (!Refused([&] { talvo::ReadPcboardDat(bytes, dat); }))
    Check(dat.UsersFilePath.size() <= size && dat.CallerLogPath.size() <= size);
  UsersRecordRoundTrip(bytes.substr(0, talvo::kUsersRecordSize));
  // The log record starts from whatever the PCBOARD.DAT read left, even after a refusal; the node
  // is the input size cast to int16_t, so 70000 bytes give 4464.
  talvo::CallerRecord log = dat;
  log.UserName = bytes.substr(0, 80);
  log.NodeNumber = static_cast<int16_t>(size);
  // Any name and node must give exactly four caller log records.
  Check(talvo::CallerLogRecords(log, "Talvo", talvo::ClockTime{}).size() ==
        4 * talvo::kCallerLogRecordSize);
  return 0;
}
