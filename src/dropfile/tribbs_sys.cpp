/*
 * Reads and writes TRIBBS.SYS, an 18-line text drop file, one caller-record field per line.
 * Reading fills a copy through a LineTable, sets the call's start values, and only then replaces
 * the caller. The trimmed lines are kept so the writer, which builds the 18 lines in the same
 * order, can pass them through WithWideNumbersAsRead. Speeds are translated both ways between the
 * file's "0" and the record's "LOCAL".
 */
#include "dropfile/tribbs_sys.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "dropfile/line_table.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "dropfile/wide_numbers.h"

namespace talvo {

namespace {

constexpr size_t kLineCount = 18;
// Where TriBBS puts a speed, "0" stands for a local call.
const char* const kLocalSpeed = "0";

std::string YesNo(bool flag) {
  return flag ? "Y" : "N";
}

// The reverse of ReadLines: a record speed of "LOCAL" is written as "0", any other rate as it
// stands.
std::string SpeedText(const std::string& rate) {
  return rate == "LOCAL" ? kLocalSpeed : rate;
}

std::string ClockLogonTime(const ClockTime& now) {
  char text[16];
  // Two-digit hour and minute, so 9:05 gives "09:05".
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
  return text;
}

// The whole line is the sysop name; names are split at the first blank only, so "A B C" gives
// first "A" and last "B C". Without a blank the first and last names keep their earlier values.
void ReadSysop(const std::string& name, CallerRecord& caller) {
  caller.SysopName = name;
  const size_t blank = name.find(' ');
  if (blank == std::string::npos)
    return;
  caller.SysopFirstName = name.substr(0, blank);
  caller.SysopLastName = name.substr(blank + 1);
}

void ReadLines(const LineTable& lines, CallerRecord& caller) {
  caller.UserRecordNumber = lines.Int16(1);
  caller.UserName = lines.Text(2);
  const size_t blank = caller.UserName.find(' ');
  // With no blank in the name, FirstName keeps whatever it held before.
  if (blank != std::string::npos)
    caller.FirstName = caller.UserName.substr(0, blank);
  caller.UserPassword = lines.Text(3);
  caller.SecurityLevel = lines.Int32(4);
  caller.ExpertMode = lines.Trimmed(5);
  caller.AnsiOn = lines.Flag(6);
  caller.MinutesLeft = lines.Int16(7);
  caller.HomePhone = lines.Text(8);
  caller.UserCity = lines.Text(9);
  caller.BirthDate = lines.Text(10);
  caller.NodeNumber = lines.Int16(11);
  caller.ComPort = lines.Int16(12);
  // "0" means a local call and becomes "LOCAL"; any other speed is kept as the BBS wrote it.
  caller.BaudRate = lines.Text(13) == kLocalSpeed ? "LOCAL" : lines.Text(13);
  // A locked rate of "0" takes the port speed just read, so a local call gets "LOCAL" here too.
  caller.LockedRate = lines.Text(14) == kLocalSpeed ? caller.BaudRate : lines.Text(14);
  caller.RtsCtsText = lines.Text(15);
  caller.ErrorCorrected = lines.Flag(16);
  caller.BbsNameLine = lines.Text(17);
  ReadSysop(lines.Trimmed(18), caller);
}

}  // namespace

void ReadTribbsSys(const std::string& bytes, CallerRecord& caller, const ClockTime& now) {
  // Filled apart, so that a file refused half-way leaves nothing of itself behind.
  CallerRecord read = caller;
  read.DropFileType = kTribbsSys;
  // Blanks are kept in the lines, so only the lines read through Trimmed or Flag lose them.
  const LineTable lines(bytes, kLineCount, LineTable::Blanks::kKept);
  ReadLines(lines, read);
  // These are the lines WithWideNumbersAsRead compares the written lines against.
  read.LinesAsRead = lines.TrimmedLines();
  read.ScreenOn = true;
  read.LogonTime = ClockLogonTime(now);
  read.LogonMinute = static_cast<int16_t>(MinuteOfDay(now));
  read.TimesOn = 1;
  // The file carries neither a call count nor a last call date, so fixed values are set.
  read.LastCallDate = "01-01-80";
  caller = std::move(read);
}

std::string WriteTribbsSys(const CallerRecord& caller) {
  using std::to_string;
  // The order must match ReadLines line for line; the minutes line comes from TimeLeft, not the
  // MinutesLeft read in.
  return DosText(WithWideNumbersAsRead(caller.LinesAsRead, {
                                                               to_string(caller.UserRecordNumber),
                                                               caller.UserName,
                                                               caller.UserPassword,
                                                               to_string(caller.SecurityLevel),
                                                               caller.ExpertMode,
                                                               YesNo(caller.AnsiOn),
                                                               to_string(caller.TimeLeft),
                                                               caller.HomePhone,
                                                               caller.UserCity,
                                                               caller.BirthDate,
                                                               to_string(caller.NodeNumber),
                                                               to_string(caller.ComPort),
                                                               SpeedText(caller.BaudRate),
                                                               SpeedText(caller.LockedRate),
                                                               caller.RtsCtsText,
                                                               YesNo(caller.ErrorCorrected),
                                                               caller.BbsNameLine,
                                                               caller.SysopName,
                                                           }));
}

}  // namespace talvo
