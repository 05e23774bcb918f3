#include "dropfile/sfdoors_dat.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "dropfile/line_table.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "dropfile/wide_numbers.h"

namespace talvo {

namespace {

constexpr size_t kLineCount = 33;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// The compare ignores case: "true" and "True" count, and any other text is false.
bool IsTrue(const std::string& text) {
  return UpperCaseLetters(text) == "TRUE";
}

std::string TrueFalse(bool flag) {
  return flag ? "TRUE" : "FALSE";
}

// Hours and minutes without leading zeros: 29100 seconds is 8:5.
std::string LogonTimeOfSeconds(int32_t seconds) {
  // Seconds past a day give hours above 23: 90000 gives 25:0.
  return std::to_string(seconds / kSecondsPerHour) + ":" +
         std::to_string(seconds % kSecondsPerHour / kSecondsPerMinute);
}

std::string ClockDate(const ClockTime& now) {
  char text[16];
  // A four-digit year keeps only its last two digits.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", now.month, now.day, now.year % 100);
  return text;
}

std::string ClockLogonTime(const ClockTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
  return text;
}

// The numeric lines go through LineTable, so values wider than their fields are clamped, not
// refused.
void ReadLines(const LineTable& lines, CallerRecord& caller) {
  caller.UserRecordNumber = lines.Int16(1);
  caller.UserName = lines.Text(2);
  caller.UserPassword = lines.Text(3);
  caller.FirstName = lines.Text(4);
  // "0", or text with no leading number, gives "LOCAL". WriteSfdoorsDat writes "0" back for it.
  caller.BaudRate = NumericValue(lines.Text(5)) != 0 ? lines.Text(5) : "LOCAL";
  caller.ComPort = lines.Int16(6);
  caller.MinutesLeft = lines.Int16(7);
  caller.SfDoorsLine8 = lines.Int32(8);
  caller.SfDoorsLine9 = lines.Text(9);
  caller.SfDoorsLine10 = lines.Text(10);
  // Only TRUE sets the colour flags; any other value leaves them as they were.
  if (IsTrue(caller.SfDoorsLine10)) {
    caller.AnsiOn = true;
    caller.ColorOn = true;
  }
  caller.SecurityLevel = lines.Int32(11);
  caller.Uploads = lines.Int32(12);
  caller.Downloads = lines.Int32(13);
  caller.TimeAllowed = lines.Int16(14);
  caller.SfDoorsLine15 = lines.Int32(15);
  // This replaces the clock-based logon time set earlier, but the logon minute still comes from
  // the clock.
  caller.LogonTime = LogonTimeOfSeconds(caller.SfDoorsLine15);
  caller.SfDoorsLine16 = lines.Int32(16);
  caller.SfDoorsLine17 = lines.Text(17);
  caller.SfDoorsLine18 = lines.Text(18);
  caller.SfDoorsLine19 = lines.Text(19);
  caller.SfDoorsLine20 = lines.Text(20);
  caller.ErrorCorrected = IsTrue(lines.Text(21));
  caller.SfDoorsLine22 = lines.Text(22);
  caller.SfDoorsLine23 = lines.Text(23);
  caller.NodeNumber = lines.Int16(24);
  caller.SfDoorsLine25 = lines.Int32(25);
  caller.FilesToday = lines.Int32(26);
  caller.MaxDailyDownloadK = lines.Int32(27);
  caller.DailyDownloadK = lines.Int32(28);
  caller.UploadK = lines.Int32(29);
  caller.DownloadK = lines.Int32(30);
  caller.HomePhone = lines.Text(31);
  caller.UserCity = lines.Text(32);
  caller.SfDoorsLine33 = lines.Text(33);
}

}  // namespace

void ReadSfdoorsDat(const std::string& bytes, CallerRecord& caller, const ClockTime& now) {
  // Filled apart, so that a file refused half-way leaves nothing of itself behind.
  CallerRecord read = caller;
  read.DropFileType = kSfdoorsDat;
  read.ScreenOn = true;
  // The last-call date, the times on and the logon minute come from the clock and defaults, not
  // from the file.
  read.LastCallDate = ClockDate(now);
  read.LogonTime = ClockLogonTime(now);
  read.LogonMinute = static_cast<int16_t>(MinuteOfDay(now));
  read.TimesOn = 1;
  // Lines missing from the file are padded as empty, so their numbers read as 0.
  const LineTable lines(bytes, kLineCount);
  ReadLines(lines, read);
  read.LinesAsRead = lines.TrimmedLines();
  caller = std::move(read);
}

std::string WriteSfdoorsDat(const CallerRecord& caller) {
  using std::to_string;
  std::vector<std::string> lines = {
      to_string(caller.UserRecordNumber),
      caller.UserName,
      caller.UserPassword,
      caller.FirstName,
      caller.BaudRate == "LOCAL" ? "0" : caller.BaudRate,
      to_string(caller.ComPort),
      to_string(caller.TimeLeft),
      to_string(caller.SfDoorsLine8),
      caller.SfDoorsLine9,
      caller.SfDoorsLine10,
      to_string(caller.SecurityLevel),
      to_string(caller.Uploads),
      to_string(caller.Downloads),
      to_string(caller.TimeAllowed),
      to_string(caller.SfDoorsLine15),
      to_string(caller.SfDoorsLine16),
      caller.SfDoorsLine17,
      caller.SfDoorsLine18,
      caller.SfDoorsLine19,
      caller.SfDoorsLine20,
      TrueFalse(caller.ErrorCorrected),
      caller.SfDoorsLine22,
      caller.SfDoorsLine23,
      to_string(caller.NodeNumber),
      to_string(caller.SfDoorsLine25),
      to_string(caller.FilesToday),
      to_string(caller.MaxDailyDownloadK),
      to_string(caller.DailyDownloadK),
      to_string(caller.UploadK),
      to_string(caller.DownloadK),
      caller.HomePhone,
      caller.UserCity,
  };
  if (!caller.SfDoorsLine33.empty())
    lines.push_back(caller.SfDoorsLine33);
  return DosText(WithWideNumbersAsRead(caller.LinesAsRead, lines));
}

}  // namespace talvo
