/*
 * Reads and updates USERS.SYS, PCBoard's binary user record, by fixed byte offsets. ReadUsersSys
 * picks the 258- or 285-byte layout from the version word at offset 0, copies fields into the
 * caller record and keeps the record's bytes in UsersSysBytes. UpdatedUsersSys starts from those
 * held bytes, so it needs a read first, and overwrites only the updated flag, logoff time,
 * security, alias, minutes, logoff day and expiration day. Every other byte goes back unchanged.
 */
#include "dropfile/users_sys.h"

#include <cstdio>

#include "dropfile/binary_fields.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "platform/call_end.h"

namespace talvo {

namespace {

// Run-time error numbers raised here: 62 for a record too short, 6 for minutes outside 16 bits.
constexpr int kInputPastEnd = 62;
constexpr int kOverflow = 6;

constexpr size_t kVersion = 0;
constexpr size_t kUpdatedFlag = 39;
constexpr size_t kUserName = 40;
constexpr size_t kCity = 66;
constexpr size_t kPassword = 91;
constexpr size_t kDataPhone = 104;
constexpr size_t kHomePhone = 118;
constexpr size_t kPhoneWidth = 14;
constexpr size_t kLogoffDay = 132;
constexpr size_t kLogoffTime = 134;
constexpr size_t kLogoffTimeWidth = 6;
constexpr size_t kExpert = 140;
constexpr size_t kProtocol = 141;
constexpr size_t kSecurity = 145;
constexpr size_t kTimesOn = 147;
constexpr size_t kPageLength = 149;
constexpr size_t kUploads = 150;
constexpr size_t kDownloads = 152;
constexpr size_t kComment = 158;
constexpr size_t kMinutes = 220;
constexpr size_t kExpirationDay = 222;
constexpr size_t kAliasFlag = 258;
constexpr size_t kAlias = 259;
constexpr size_t kAliasWidth = 26;

// Days in a non-leap year before each month: March begins after 59.
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// A text field in which NUL bytes stand for blanks, trimmed.
std::string NulPaddedAt(const std::string& record, size_t offset, size_t width) {
  // NUL bytes become blanks before trimming, so "ABC" followed by NULs gives "ABC".
  std::string text = TextAt(record, offset, width);
  for (char& c : text) {
    if (c == '\0')
      c = ' ';
  }
  return TrimBlanks(text);
}

size_t LayoutSize(int16_t version) {
  return version >= kUsersSysAliasVersion ? kUsersSysLongSize : kUsersSysShortSize;
}

// yymmdd with the year less 1900; a blank date is day 0.
uint16_t ExpirationDay(const std::string& yymmdd) {
  if (TrimBlanks(yymmdd).empty())
    return 0;
  // Two-character parts at offsets 0, 2 and 4: "991231" gives year 1999, month 12, day 31.
  const auto part = [&](size_t at) {
    return static_cast<int>(NumericValue(at < yymmdd.size() ? yymmdd.substr(at, 2) : ""));
  };
  return UsersSysDayNumber(1900 + part(0), part(2), part(4));
}

std::string LogoffTime(const ClockTime& now) {
  char text[16];
  // Taking each field modulo 100 keeps it to two digits, so the text and its trailing blank fill
  // the 6-byte field.
  std::snprintf(text, sizeof text, "%02d:%02d ", now.hour % 100, now.minute % 100);
  return text;
}

}  // namespace

uint16_t UsersSysDayNumber(int year, int month, int day) {
  // 365.25 days per year counted from 1900, truncated: for 2000, 100*36525/100 = 36525, and March
  // 1 gives 36525+59+1 = 36585.
  const int64_t yearDays = (static_cast<int64_t>(year) * 36525 - 69397500) / 100;
  // A month outside 1 to 12 adds no days.
  const int64_t monthDays = month >= 1 && month <= 12 ? kDaysBeforeMonth[month - 1] : 0;
  return static_cast<uint16_t>(static_cast<uint64_t>(yearDays + day + monthDays) & 0xFFFF);
}

void ReadUsersSys(const std::string& bytes, CallerRecord& caller) {
  if (bytes.size() < kUsersSysShortSize)
    throw RunTimeError{kInputPastEnd, kUsersSysLocation};
  const int16_t version = Int16At(bytes, kVersion);
  const size_t size = LayoutSize(version);
  // A version of 1500 or more needs all 285 bytes; any bytes past the layout's size are dropped
  // below.
  if (bytes.size() < size)
    throw RunTimeError{kInputPastEnd, kUsersSysLocation};
  const std::string record = bytes.substr(0, size);
  caller.UsersSysVersion = version;
  caller.UserName = NulPaddedAt(record, kUserName, 26);
  caller.UserCity = NulPaddedAt(record, kCity, 25);
  caller.UserPassword = NulPaddedAt(record, kPassword, 13);
  caller.DataPhone = TrimBlanks(TextAt(record, kDataPhone, kPhoneWidth));
  caller.HomePhone = TrimBlanks(TextAt(record, kHomePhone, kPhoneWidth));
  // Only a byte value of 1 means expert mode.
  caller.ExpertMode = ByteAt(record, kExpert) == 1 ? "Y" : "N";
  caller.DefaultProtocol = TextAt(record, kProtocol, 1);
  caller.SecurityLevel = Int16At(record, kSecurity);
  caller.TimesOn = Int16At(record, kTimesOn);
  caller.PageLength = ByteAt(record, kPageLength);
  caller.Uploads = Int16At(record, kUploads);
  caller.Downloads = Int16At(record, kDownloads);
  caller.UserComment = NulPaddedAt(record, kComment, 31);
  caller.UsersSysMinutes = Int16At(record, kMinutes);
  if (size == kUsersSysLongSize) {
    // An alias flag of the character "0" means no alias; any other flag reads the alias field.
    caller.UserAlias =
        TextAt(record, kAliasFlag, 1) == "0" ? "" : NulPaddedAt(record, kAlias, kAliasWidth);
  }
  caller.UsersSysBytes = record;
}

std::string UpdatedUsersSys(const CallerRecord& caller, const ClockTime& now) {
  std::string record = caller.UsersSysBytes;
  // The held bytes must be one of the two layouts, so a record never read raises error 62.
  if (record.size() != kUsersSysShortSize && record.size() != kUsersSysLongSize)
    throw RunTimeError{kInputPastEnd, kUsersSysLocation};
  PutByteAt(record, kUpdatedFlag, 1);
  PutTextAt(record, kLogoffTime, kLogoffTimeWidth, LogoffTime(now));
  PutInt16At(record, kSecurity, caller.SecurityLevel);
  if (record.size() == kUsersSysLongSize)
    PutTextAt(record, kAlias, kAliasWidth, caller.UserAlias);
  // Summed in 32 bits so the range check sees the true total: adjust 30, stored 100 and 15 used at
  // logoff give 145.
  int32_t minutes = caller.TimeAdjust + caller.UsersSysMinutes;
  if (caller.LogoffRequested)
    minutes += caller.MinutesUsed;
  if (minutes < INT16_MIN || minutes > INT16_MAX)
    throw RunTimeError{kOverflow, kUsersSysWriteLocation};
  PutInt16At(record, kMinutes, minutes);
  if (caller.LogoffRequested)
    PutInt16At(record, kLogoffDay, UsersSysDayNumber(now.year, now.month, now.day));
  // A blank expiration date writes day 0.
  PutInt16At(record, kExpirationDay, ExpirationDay(caller.ExpirationDate));
  return record;
}

}  // namespace talvo
