#include "dropfile/dorinfo_def.h"

#include <cstdio>
#include <vector>

#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "dropfile/wide_numbers.h"

namespace talvo {

namespace {

constexpr size_t kLineCount = 13;
constexpr int kHighestPort = 15;
constexpr size_t kNameLength = 12;  // DORINFOx.DEF
constexpr size_t kNodeDigit = 7;    // the x, counted from 0
const char kNoPreviousCall[] = "01-01-80";

std::string LogonTimeOf(const ClockTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour % 100, now.minute % 100);
  return text;
}

// The node number of the x in DORINFOx.DEF; a letter or a name too short gives node 1.
int16_t NodeOfPath(const std::string& dropFilePath) {
  const std::string name = dropFilePath.size() <= kNameLength
                               ? dropFilePath
                               : dropFilePath.substr(dropFilePath.size() - kNameLength);
  const int16_t node =
      name.size() > kNodeDigit ? static_cast<int16_t>(NumericValue(name.substr(kNodeDigit, 1))) : 0;
  return node < 1 ? 1 : node;
}

// A call the file made local keeps its LOCAL speed even where the door still serves the
// line (stdio), and a call whose carrier went is local too; either way the port goes back
// as COM0.
bool LocalPort(const CallerRecord& caller) {
  return caller.LocalMode || caller.BaudRate == "LOCAL";
}

// A number as the format writes it: one blank where a minus sign would stand.
std::string SignedText(int32_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

}  // namespace

void ReadDorinfoDef(const std::string& bytes, const std::string& dropFilePath, CallerRecord& caller,
                    const ClockTime& now) {
  std::vector<std::string> lines = TextLines(bytes, kLineCount);
  for (std::string& line : lines) line = TrimBlanks(line);
  const auto text = [&lines](int number) -> const std::string& { return lines[number - 1]; };

  // Filled apart and taken over only once every line has been read.
  CallerRecord read = caller;
  read.DropFileType = kDorinfoDef;
  read.BbsNameLine = text(1);
  read.DorinfoSysopFirst = text(2);
  read.DorinfoSysopLast = text(3);
  read.ComPortText = text(4);
  read.DorinfoSpeedLine = text(5);
  const size_t blank = read.DorinfoSpeedLine.find(' ');
  if (blank != std::string::npos)
    read.BaudRate = read.DorinfoSpeedLine.substr(0, blank);
  read.ComPort = SaturatedInt16(read.ComPortText.size() > 3 ? read.ComPortText.substr(3) : "");
  if (read.ComPort >= 1 && read.ComPort <= kHighestPort) {
    read.LocalMode = false;
  } else {
    read.LocalMode = true;
    read.ComPort = 0;
    read.BaudRate = "LOCAL";
  }
  read.DorinfoLine6 = text(6);
  read.FirstName = text(7);
  read.LastName = text(8);
  read.UserName = read.FirstName + " " + read.LastName;
  read.UserCity = text(9);
  read.GraphicsText = text(10);
  read.ColorOn = read.GraphicsText != "0";
  read.SecurityLevel = SaturatedInt32(text(11));
  read.MinutesLeft = SaturatedInt16(text(12));
  read.DorinfoLine13 = text(13);
  read.LinesAsRead = lines;
  read.NodeNumber = NodeOfPath(dropFilePath);
  read.ScreenOn = true;
  read.LockedRate = read.BaudRate;
  read.LogonTime = LogonTimeOf(now);
  read.LogonMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
  read.TimesOn = 1;
  read.LastCallDate = kNoPreviousCall;
  caller = read;
}

std::string WriteDorinfoDef(const CallerRecord& caller) {
  std::vector<std::string> lines = {
      TrimBlanks(caller.BbsNameLine),
      caller.DorinfoSysopFirst,
      caller.DorinfoSysopLast,
      LocalPort(caller) ? "COM0" : caller.ComPortText,
      caller.DorinfoSpeedLine,
      caller.DorinfoLine6,
      caller.FirstName,
      caller.LastName,
      caller.UserCity,
      caller.GraphicsText,
      SignedText(caller.SecurityLevel),
      SignedText(caller.TimeLeft),
  };
  if (!caller.DorinfoLine13.empty())
    lines.push_back(caller.DorinfoLine13);
  return DosText(WithWideNumbersAsRead(caller.LinesAsRead, lines));
}

}  // namespace talvo
