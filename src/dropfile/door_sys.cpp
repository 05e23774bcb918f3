#include "dropfile/door_sys.h"

#include <cstdio>
#include <vector>

#include "dropfile/line_table.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "dropfile/wide_numbers.h"

namespace talvo {

namespace {

constexpr size_t kLineCount = 52;
constexpr size_t kLinesBeforeMainDir = 32;
constexpr size_t kLinesBeforeGenDir = 33;

// A text of two characters or fewer comes back whole: "5" stays "5".
std::string LastTwo(const std::string& text) {
  return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

// mm/dd/yy becomes mm-dd-yy; whatever stands at the separators is replaced.
std::string DashedDate(const std::string& date) {
  return Middle(date, 1, 2) + "-" + Middle(date, 4, 2) + "-" + LastTwo(date);
}

// A flag read in any form goes back as Y or N.
std::string FlagText(bool flag) {
  return flag ? "Y" : "N";
}

// A text of blanks only becomes empty.
std::string WithoutLeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// "08:30" gives 8 * 60 + 30 = 510.
int16_t MinuteOfLogon(const std::string& logonTime) {
  return static_cast<int16_t>(SaturatedInt16(Middle(logonTime, 1, 2)) * 60 +
                              SaturatedInt16(LastTwo(logonTime)));
}

void ReadPort(const LineTable& lines, CallerRecord& caller) {
  // "LOCAL" in any letter case becomes "COM0:". The port read from it is then 0, which the range
  // check below turns into a local call.
  caller.ComPortText = UpperCaseLetters(lines.Text(1)) == "LOCAL" ? "COM0:" : lines.Text(1);
  caller.SpeedLine = lines.Text(2);
  caller.BaudRate = lines.Text(2);
  caller.ComPort = SaturatedInt16(Middle(caller.ComPortText, 4, std::string::npos));
  if (caller.ComPort < 1 || caller.ComPort > 15) {
    caller.ComPort = 0;
    caller.LocalMode = true;
    caller.BaudRate = "LOCAL";
    caller.SpeedLine = "LOCAL";
  }
}

void ReadCaller(const LineTable& lines, CallerRecord& caller) {
  caller.Parity = lines.Int16(3);
  caller.NodeNumber = lines.Int16(4);
  caller.LockedRate = lines.Text(5);
  caller.ScreenOn = lines.Flag(6);
  caller.PrinterOn = lines.Flag(7);
  caller.PageBellOn = lines.Flag(8);
  caller.CallerAlarmOn = lines.Flag(9);
  caller.UserName = lines.Text(10);
  caller.UserCity = lines.Text(11);
  caller.HomePhone = lines.Text(12);
  caller.DataPhone = lines.Text(13);
  caller.UserPassword = lines.Text(14);
  caller.SecurityLevel = lines.Int32(15);
  caller.TimesOn = lines.Int16(16);
  caller.LastCallDate = DashedDate(lines.Text(17));
  caller.SecondsLeftText = lines.Text(18);
  caller.MinutesLeft = lines.Int16(19);
  caller.GraphicsText = UpperCaseLetters(lines.Text(20));
  caller.ColorOn = caller.GraphicsText == "GR" || caller.GraphicsText == "RIP";
  caller.PageLength = lines.Int16(21);
  caller.ExpertMode = lines.Text(22);
  caller.ConferencesJoined = lines.Text(23);
  caller.ConferenceExited = lines.Text(24);
  caller.ExpirationDate = lines.Text(25);
  caller.UserRecordNumber = lines.Int16(26);
  caller.DefaultProtocol = lines.Text(27);
  caller.Uploads = lines.Int32(28);
  caller.Downloads = lines.Int32(29);
  caller.DailyDownloadK = lines.Int32(30);
  caller.MaxDailyDownloadK = lines.Int32(31);
  caller.BirthDate = lines.Text(32);
  caller.MainDirPath = lines.Text(33);
  caller.GenDirPath = lines.Text(34);
  caller.SysopNameLine = lines.Text(35);
  caller.UserAlias = lines.Text(36);
  caller.EventTime = lines.Text(37);
  caller.ErrorCorrected = lines.Flag(38);
  caller.AnsiNgText = lines.Text(39);
  caller.RecordLockText = lines.Text(40);
  caller.DefaultColor = lines.Int16(41);
  caller.TimeCredits = lines.Int16(42);
  caller.LastScanDate = lines.Text(43);
  caller.LogonTime = lines.Text(44);
  caller.LogonMinute = MinuteOfLogon(caller.LogonTime);
  caller.LastCallTime = lines.Text(45);
  caller.MaxDailyFiles = lines.Int32(46);
  caller.FilesToday = lines.Int32(47);
  caller.UploadK = lines.Int32(48);
  caller.DownloadK = lines.Int32(49);
  caller.UserComment = lines.Text(50);
  caller.DoorsOpened = lines.Int16(51);
  caller.MessagesLeft = lines.Int32(52);
}

// Hour and minute padded to two digits: 9 and 5 give "09:05".
std::string ClockLogonTime(const ClockTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
  return text;
}

}  // namespace

void ReadDoorSys(const std::string& bytes, CallerRecord& caller, const ClockTime& now) {
  const LineTable lines(bytes, kLineCount);
  ReadPort(lines, caller);
  ReadCaller(lines, caller);
  caller.LinesAsRead = lines.TrimmedLines();
  if (caller.LogonTime.empty()) {
    caller.LogonTime = ClockLogonTime(now);
    caller.LogonMinute = MinuteOfLogon(caller.LogonTime);
  }
}

std::string WriteDoorSys(const CallerRecord& caller) {
  using std::to_string;
  std::vector<std::string> lines = {
      caller.ComPortText,
      caller.SpeedLine,
      to_string(caller.Parity),
      to_string(caller.NodeNumber),
      caller.LockedRate,
      FlagText(caller.ScreenOn),
      FlagText(caller.PrinterOn),
      FlagText(caller.PageBellOn),
      FlagText(caller.CallerAlarmOn),
      caller.UserName,
      caller.UserCity,
      caller.HomePhone,
      caller.DataPhone,
      caller.UserPassword,
      to_string(caller.SecurityLevel),
      to_string(caller.TimesOn),
      caller.LastCallDate,
      caller.SecondsLeftText,
      to_string(caller.TimeLeft),
      caller.GraphicsText,
      to_string(caller.PageLength),
      caller.ExpertMode,
      caller.ConferencesJoined,
      WithoutLeadingBlanks(caller.ConferenceExited),
      caller.ExpirationDate,
      to_string(caller.UserRecordNumber),
      caller.DefaultProtocol,
      to_string(caller.Uploads),
      to_string(caller.Downloads),
      to_string(caller.DailyDownloadK),
      to_string(caller.MaxDailyDownloadK),
      caller.BirthDate,
      caller.MainDirPath,
      caller.GenDirPath,
      caller.SysopNameLine,
      caller.UserAlias,
      caller.EventTime,
      FlagText(caller.ErrorCorrected),
      caller.AnsiNgText,
      caller.RecordLockText,
      to_string(caller.DefaultColor),
      to_string(caller.TimeCredits),
      caller.LastScanDate,
      caller.LogonTime,
      caller.LastCallTime,
      to_string(caller.MaxDailyFiles),
      to_string(caller.FilesToday),
      to_string(caller.UploadK),
      to_string(caller.DownloadK),
      caller.UserComment,
      to_string(caller.DoorsOpened),
      to_string(caller.MessagesLeft),
  };
  // A file that ended before the directory lines is written back just as short.
  if (caller.MainDirPath.empty())
    lines.resize(kLinesBeforeMainDir);
  else if (caller.GenDirPath.empty())
    lines.resize(kLinesBeforeGenDir);
  // The wide-number check runs after the cut, on the lines that will be written.
  return DosText(WithWideNumbersAsRead(caller.LinesAsRead, lines));
}

}  // namespace talvo
