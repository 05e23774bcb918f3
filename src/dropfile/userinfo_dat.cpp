/*
 * Reads and writes USERINFO.DAT, a 19-line text file read over the values DOOR.SYS gave. Reading
 * fills a copy of the record and assigns it back only at the end, so a number error from the
 * LineTable leaves the caller untouched. The trimmed lines are kept for the writer, which emits
 * the 19 fields in read order and restores wide numbers as the BBS wrote them.
 */
#include "dropfile/userinfo_dat.h"

#include <vector>

#include "dropfile/line_table.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "dropfile/wide_numbers.h"

namespace talvo {

namespace {

constexpr size_t kLineCount = 19;
constexpr size_t kLogonTimeLength = 5;

// Hours come from the first two characters and minutes from the last two: "09:30" gives 9*60+30 =
// 570.
int16_t MinuteOfLogon(const std::string& logonTime) {
  const std::string minutes =
      logonTime.size() <= 2 ? logonTime : logonTime.substr(logonTime.size() - 2);
  return static_cast<int16_t>(SaturatedInt16(logonTime.substr(0, 2)) * 60 +
                              SaturatedInt16(minutes));
}

}  // namespace

void ReadUserinfoDat(const std::string& bytes, CallerRecord& caller) {
  const LineTable lines(bytes, kLineCount);
  CallerRecord filled = caller;
  filled.UserName = lines.Text(1);
  filled.BaudRate = lines.Text(2);
  filled.UserInfoLine3 = lines.Text(3);
  filled.UserInfoLine4 = lines.Text(4);
  // Only the exact text "Y" counts as error-corrected; any other text reads as false.
  filled.ErrorCorrected = lines.Text(5) == "Y";
  filled.UserInfoLine6 = lines.Text(6);
  const std::string logonTime = TrimBlanks(filled.UserInfoLine6.substr(0, kLogonTimeLength));
  if (!logonTime.empty()) {
    filled.LogonTime = logonTime;
    filled.LogonMinute = MinuteOfLogon(logonTime);
  }
  filled.UserInfoLine7 = lines.Text(7);
  filled.MinutesLeft = lines.Int16(8);
  filled.UserInfoLine9 = lines.Text(9);
  filled.UserInfoLine10 = lines.Int16(10);
  filled.UserInfoLine11 = lines.Int16(11);
  filled.UserInfoLine12 = lines.Text(12);
  filled.UserInfoLine13 = lines.Int16(13);
  filled.UserInfoLine14 = lines.Text(14);
  filled.UserInfoLine15 = lines.Text(15);
  filled.UserInfoLine16 = lines.Text(16);
  filled.UserInfoLine17 = lines.Int32(17);
  filled.UserInfoLine18 = lines.Int32(18);
  filled.LastScanDate = lines.Text(19);
  filled.LinesAsRead = lines.TrimmedLines();
  // The only assignment to the caller, made after every line has converted without error.
  caller = filled;
}

std::string WriteUserinfoDat(const CallerRecord& caller) {
  using std::to_string;
  return DosText(WithWideNumbersAsRead(caller.LinesAsRead, {
                                                               caller.UserName,
                                                               caller.BaudRate,
                                                               caller.UserInfoLine3,
                                                               caller.UserInfoLine4,
                                                               caller.ErrorCorrected ? "Y" : "N",
                                                               caller.UserInfoLine6,
                                                               caller.UserInfoLine7,
                                                               to_string(caller.TimeLeft),
                                                               caller.UserInfoLine9,
                                                               to_string(caller.UserInfoLine10),
                                                               to_string(caller.UserInfoLine11),
                                                               caller.UserInfoLine12,
                                                               to_string(caller.UserInfoLine13),
                                                               caller.UserInfoLine14,
                                                               caller.UserInfoLine15,
                                                               caller.UserInfoLine16,
                                                               to_string(caller.UserInfoLine17),
                                                               to_string(caller.UserInfoLine18),
                                                               TrimBlanks(caller.LastScanDate),
                                                           }));
}

}  // namespace talvo
