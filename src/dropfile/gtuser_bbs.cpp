/*
 * Reads GTUSER.BBS's single line into a copy of the caller record and stores the copy back only
 * after every field has been taken. GtuserFields finds the nine closing blanks once, and each
 * Field(k) call cuts the text between two of them. The privilege, speed and time helpers then turn
 * those slices into record fields. The minutes left are the smaller of fields 8 and 9, less the
 * minutes since the logon time at the end of the line, with the count wrapping past midnight.
 */
#include "dropfile/gtuser_bbs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "platform/call_end.h"

namespace talvo {

namespace {

constexpr int kInputPastEnd = 62;
constexpr int kMinutesPerDay = 1440;
constexpr size_t kLogonTimeLength = 5;
constexpr int kFieldCount = 9;
// Field 7 (the last-call date) is searched for its end from its second character on.
constexpr int kFieldWithSkippedFirstCharacter = 7;

// Higher characters give lower levels: '0' gives 62 and '9' gives 53, 'A' gives 52 and 'Z' gives
// 27, 'a' gives 26 and 'z' gives 1. Any other character gives 63.
int32_t SecurityFromPrivilege(unsigned char privilege) {
  if (privilege >= '0' && privilege <= '9')
    return 110 - privilege;
  if (privilege >= 'A' && privilege <= 'Z')
    return 117 - privilege;
  if (privilege >= 'a' && privilege <= 'z')
    return 123 - privilege;
  return 63;
}

// The fields of the line, split at the blanks that close them. Field k (2 to 9) runs from
// the blank that ends field k-1 up to the blank that ends it, trimmed; the first field is
// the privilege character and its blank.
class GtuserFields {
 public:
  // A missing blank raises the error with k, the field being closed, as its location. The object
  // keeps a reference to line, so the line must outlive it.
  explicit GtuserFields(const std::string& line) : line_(line) {
    size_t from = 0;
    for (int k = 1; k <= kFieldCount; ++k) {
      // Skipping one character here means a blank at the first position of field 7 does not end
      // that field.
      if (k == kFieldWithSkippedFirstCharacter)
        ++from;
      const size_t blank = line.find(' ', from);
      if (blank == std::string::npos)
        throw RunTimeError{kInputPastEnd, k};
      blanks_[k - 1] = blank;
      from = blank + 1;
    }
  }

  // k must lie from 2 to 9. The slice keeps the blank that ends field k-1, which the trim removes:
  // with blanks at 1 and 6, "A JOHN ..." gives " JOHN", then "JOHN".
  std::string Field(int k) const {
    const size_t begin = blanks_[k - 2];
    return TrimBlanks(line_.substr(begin, blanks_[k - 1] - begin));
  }

 private:
  const std::string& line_;
  std::array<size_t, kFieldCount> blanks_{};
};

// "19200,38400" gives the locked rate 19200 and the baud rate 38400. A field that mentions LOCAL
// anywhere overrides both into local mode.
void TakeSpeed(const std::string& field, CallerRecord& caller) {
  const size_t comma = field.find(',');
  if (comma == std::string::npos) {
    caller.BaudRate = field;
  } else {
    caller.LockedRate = TrimBlanks(field.substr(0, comma));
    caller.BaudRate = TrimBlanks(field.substr(comma + 1));
  }
  if (field.find("LOCAL") != std::string::npos) {
    caller.BaudRate = "LOCAL";
    caller.LocalMode = true;
  }
}

// The first two characters are the hours and the last two are the minutes: "14:30" gives 14 * 60 +
// 30 = 870.
int16_t LogonMinute(const std::string& logonTime) {
  return static_cast<int16_t>(SaturatedInt16(logonTime.substr(0, 2)) * 60 +
                              SaturatedInt16(logonTime.substr(logonTime.size() - 2)));
}

int16_t MinutesLeft(const GtuserFields& fields, int16_t logonMinute, const ClockTime& now) {
  const int limit = std::min(SaturatedInt16(fields.Field(8)), SaturatedInt16(fields.Field(9)));
  // A logon at 23:50 (1430) with now at 00:10 (10) gives -1420, which becomes 20 after the wrap.
  int elapsed = MinuteOfDay(now) - logonMinute;
  if (elapsed < 0)
    elapsed += kMinutesPerDay;
  return static_cast<int16_t>(std::max<int>(limit - elapsed, std::numeric_limits<int16_t>::min()));
}

}  // namespace

void ReadGtuserBbs(const std::string& bytes, CallerRecord& caller, const ClockTime& now) {
  if (LineCount(bytes) == 0)
    throw RunTimeError{kInputPastEnd, 1};
  const std::string line = TrimBlanks(TextLines(bytes, 1).front());
  if (line.empty())
    throw RunTimeError{kInputPastEnd, 1};
  const GtuserFields fields(line);

  CallerRecord filled = caller;
  filled.SecurityLevel = SecurityFromPrivilege(static_cast<unsigned char>(line.front()));
  filled.FirstName = fields.Field(2);
  // A ";" last name is stored as one blank, so the user name ends in two blanks.
  filled.LastName = fields.Field(3) == ";" ? " " : fields.Field(3);
  filled.UserName = filled.FirstName + " " + filled.LastName;
  TakeSpeed(fields.Field(5), filled);
  if (fields.Field(6) == "ANSI")
    filled.ColorOn = true;
  filled.LastCallDate = fields.Field(7);
  // The logon time comes from the end of the trimmed line itself, not from a split field.
  filled.LogonTime = line.substr(line.size() - kLogonTimeLength);
  filled.LogonMinute = LogonMinute(filled.LogonTime);
  filled.MinutesLeft = MinutesLeft(fields, filled.LogonMinute, now);
  filled.ScreenOn = true;
  caller = filled;
}

}  // namespace talvo
