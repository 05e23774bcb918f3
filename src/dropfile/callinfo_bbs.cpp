#include "dropfile/callinfo_bbs.h"

#include <algorithm>
#include <vector>

#include "dropfile/line_table.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "dropfile/wide_numbers.h"

namespace talvo {

namespace {

constexpr size_t kLineCount = 36;
// Ports 1 to 15 count as a real line; any other number makes the call local.
constexpr int kHighestPort = 15;

// Line 2 holds one digit for the connect speed.
struct SpeedCode {
  const char* code;
  const char* baudRate;
};
constexpr SpeedCode kSpeedCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

// A code not in the table is kept as the speed text itself, so "7" stays "7" and CodeOfBaudRate
// gives "7" back.
std::string BaudRateOfCode(const std::string& code) {
  for (const SpeedCode& speed : kSpeedCodes)
    if (code == speed.code)
      return speed.baudRate;
  return code;
}

std::string CodeOfBaudRate(const std::string& baudRate) {
  for (const SpeedCode& speed : kSpeedCodes)
    if (baudRate == speed.baudRate)
      return speed.code;
  return baudRate;
}

// The hours are the first two characters and the minutes the last two. For "14:35" this gives 14 *
// 60 + 35 = 875.
int16_t MinuteOfLogon(const std::string& logonTime) {
  const std::string minutes =
      logonTime.size() <= 2 ? logonTime : logonTime.substr(logonTime.size() - 2);
  return static_cast<int16_t>(SaturatedInt16(Middle(logonTime, 1, 2)) * 60 +
                              SaturatedInt16(minutes));
}

void ReadCallerLines(const LineTable& lines, CallerRecord& caller) {
  caller.UserName = lines.Text(1);
  caller.BaudRate = BaudRateOfCode(lines.Text(2));
  if (caller.BaudRate == "LOCAL")
    caller.LocalMode = true;
  caller.UserCity = lines.Text(3);
  caller.SecurityLevel = lines.Int32(4);
  caller.MinutesLeft = lines.Int16(5);
  caller.GraphicsText = lines.Text(6);
  caller.ColorOn = caller.GraphicsText == "COLOR";
  caller.UserPassword = lines.Text(7);
  caller.UserRecordNumber = lines.Int16(8);
  caller.MinutesUsed = lines.Int16(9);
  caller.CallInfoLine10 = lines.Text(10);
  caller.CallInfoLine11 = lines.Text(11);
  caller.LogonTime = TrimBlanks(Middle(caller.CallInfoLine11, 1, 5));
  caller.LogonMinute = MinuteOfLogon(caller.LogonTime);
  caller.ConferencesJoined = lines.Text(12);
  caller.FilesToday = lines.Int32(13);
  caller.MaxDailyDownloadK = lines.Int32(14);
  caller.DailyDownloadK = lines.Int32(15);
  caller.CallInfoLine16 = lines.Int32(16);
  caller.HomePhone = lines.Text(17);
  caller.CallInfoLine18 = lines.Text(18);
  caller.LastCallDate = Middle(caller.CallInfoLine18, 1, 8);
  std::replace(caller.LastCallDate.begin(), caller.LastCallDate.end(), '/', '-');
  caller.ExpertMode = lines.Text(19);
  caller.DefaultProtocol = lines.Text(20);
  caller.LastScanDate = lines.Text(21);
  caller.TimesOn = lines.Int16(22);
  caller.PageLength = lines.Int16(23);
  caller.CallInfoLine24 = lines.Text(24);
  caller.Uploads = lines.Int32(25);
  caller.Downloads = lines.Int32(26);
  caller.CallInfoLine27 = lines.Text(27);
  caller.CallInfoLine28 = lines.Text(28);
  if (UpperCaseLetters(caller.CallInfoLine28) == "LOCAL") {
    caller.BaudRate = "LOCAL";
    caller.LocalMode = true;
  }
  caller.ComPortText = lines.Text(29);
  // The port number is the text from the fourth character on: "COM2" gives 2.
  caller.ComPort = SaturatedInt16(Middle(caller.ComPortText, 4, std::string::npos));
  if (caller.ComPort < 1 || caller.ComPort > kHighestPort) {
    caller.ComPort = 0;
    caller.LocalMode = true;
    caller.BaudRate = "LOCAL";
  }
  caller.BirthDate = lines.Text(30);
}

// Lines 31 to 36 are newer than the rest: a BBS may leave them out or empty, and then the
// field keeps what it had.
void ReadOptionalLines(const LineTable& lines, CallerRecord& caller) {
  // A line counts as given when its text is not empty. A line the file leaves out gives empty text
  // as well.
  const auto given = [&lines](int number) { return !lines.Text(number).empty(); };
  if (given(31))
    caller.LockedRate = lines.Text(31);
  if (given(32))
    caller.CallInfoLine32 = lines.Text(32);
  if (given(33)) {
    caller.CallInfoLine33 = lines.Text(33);
    caller.ErrorCorrected = caller.CallInfoLine33.find("MNP") != std::string::npos;
  }
  if (given(34))
    caller.CallInfoLine34 = lines.Text(34);
  caller.NodeNumber = 1;
  if (given(35))
    caller.NodeNumber = std::max<int16_t>(1, lines.Int16(35));
  if (given(36))
    caller.CallInfoLine36 = lines.Text(36);
}

}  // namespace

void ReadCallinfoBbs(const std::string& bytes, CallerRecord& caller) {
  const LineTable lines(bytes, kLineCount);
  // Filled apart and taken over only once every line has been read.
  CallerRecord read = caller;
  read.DropFileType = kCallinfoBbs;
  ReadCallerLines(lines, read);
  ReadOptionalLines(lines, read);
  // Kept so that WriteCallinfoBbs can compare each number it writes with the line the BBS wrote.
  read.LinesAsRead = lines.TrimmedLines();
  // Set whatever the file says.
  read.ScreenOn = true;
  caller = read;
}

std::string WriteCallinfoBbs(const CallerRecord& caller) {
  using std::to_string;
  return DosText(WithWideNumbersAsRead(caller.LinesAsRead, {
                                                               caller.UserName,
                                                               CodeOfBaudRate(caller.BaudRate),
                                                               caller.UserCity,
                                                               to_string(caller.SecurityLevel),
                                                               to_string(caller.TimeLeft),
                                                               caller.GraphicsText,
                                                               caller.UserPassword,
                                                               to_string(caller.UserRecordNumber),
                                                               to_string(caller.MinutesUsed),
                                                               caller.CallInfoLine10,
                                                               caller.CallInfoLine11,
                                                               caller.ConferencesJoined,
                                                               to_string(caller.FilesToday),
                                                               to_string(caller.MaxDailyDownloadK),
                                                               to_string(caller.DailyDownloadK),
                                                               to_string(caller.CallInfoLine16),
                                                               caller.HomePhone,
                                                               caller.CallInfoLine18,
                                                               caller.ExpertMode,
                                                               caller.DefaultProtocol,
                                                               caller.LastScanDate,
                                                               to_string(caller.TimesOn),
                                                               to_string(caller.PageLength),
                                                               caller.CallInfoLine24,
                                                               to_string(caller.Uploads),
                                                               to_string(caller.Downloads),
                                                               caller.CallInfoLine27,
                                                               caller.CallInfoLine28,
                                                               caller.ComPortText,
                                                               caller.BirthDate,
                                                               caller.LockedRate,
                                                               caller.CallInfoLine32,
                                                               caller.CallInfoLine33,
                                                               caller.CallInfoLine34,
                                                               to_string(caller.NodeNumber),
                                                               caller.CallInfoLine36,
                                                           }));
}

}  // namespace talvo
