/*
 * Reads PCBoard's fixed 128-byte PCBOARD.SYS record, then PCBOARD.DAT for the USERS file and
 * caller-log paths, then the caller's 400-byte USERS record. Each raw record is kept in the caller
 * record, so the Updated writers only patch the changed fields over the held bytes. ReadPcboardSys
 * must run before ReadPcboardDat, because the latter fills the sysop-next flag only when the
 * former left it blank. Each write needs its read first, since HeldRecord refuses a held record of
 * the wrong size. USERS.SYS takes the shared fields only. The log-off writers build a blank
 * PCBOARD.SYS and four 64-byte caller-log lines for the node's log.
 */
#include "dropfile/pcboard_sys.h"

#include <cstdio>
#include <vector>

#include "dropfile/binary_fields.h"
#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"
#include "platform/call_end.h"
#include "platform/log_text.h"

namespace talvo {

namespace {

constexpr int kInputPastEnd = 62;
constexpr int kOverflow = 6;

// PCBOARD.SYS offsets.
constexpr size_t kScreenFlag = 0;
constexpr size_t kPrinterFlag = 2;
constexpr size_t kPageBellFlag = 4;
constexpr size_t kCallerAlarmFlag = 6;
constexpr size_t kSysopNext = 8;
constexpr size_t kErrorCorrected = 9;
constexpr size_t kGraphics = 11;
constexpr size_t kNodeChat = 12;
constexpr size_t kLockedRate = 13;
constexpr size_t kBaudRate = 18;
constexpr size_t kRateWidth = 5;
constexpr size_t kUserRecord = 23;
constexpr size_t kFirstName = 25;
constexpr size_t kPassword = 40;
constexpr size_t kLogonMinute = 52;
constexpr size_t kMinutesUsed = 54;
constexpr size_t kLogonTime = 56;
constexpr size_t kDownloadK = 63;
constexpr size_t kConferenceExited = 65;
constexpr size_t kLanguage = 80;
constexpr size_t kLanguageWidth = 4;
constexpr size_t kUserName = 84;
constexpr size_t kMinutesLeft = 109;
constexpr size_t kNode = 111;
constexpr size_t kPort = 125;

// USERS record offsets.
constexpr size_t kCity = 25;
constexpr size_t kDataPhone = 61;
constexpr size_t kHomePhone = 74;
constexpr size_t kPhoneWidth = 13;
constexpr size_t kLastCall = 87;
constexpr size_t kDateWidth = 6;
constexpr size_t kExpert = 98;
constexpr size_t kProtocol = 99;
constexpr size_t kLastScan = 101;
constexpr size_t kSecurity = 107;
constexpr size_t kTimesOn = 108;
constexpr size_t kPageLength = 110;
constexpr size_t kUploads = 111;
constexpr size_t kDownloads = 113;
constexpr size_t kComment = 123;
constexpr size_t kExpiration = 185;

// PCBOARD.DAT lines.
constexpr size_t kPcboardDatLines = 119;
constexpr size_t kUsersPathLine = 29;
constexpr size_t kCallerLogLine = 30;
constexpr size_t kSysopNextLine = 78;

constexpr size_t kCallerLogText = 62;
constexpr size_t kKilobyte = 1024;

std::string TrimmedAt(const std::string& record, size_t offset, size_t width) {
  return TrimBlanks(TextAt(record, offset, width));
}

// Only "-1" reads as set. " 0", blanks and any other text read as clear.
bool FlagAt(const std::string& record, size_t offset) {
  return TextAt(record, offset, 2) == "-1";
}

// Both values are two bytes wide, so the neighbouring fields never shift.
void PutFlagAt(std::string& record, size_t offset, bool flag) {
  PutTextAt(record, offset, 2, flag ? "-1" : " 0");
}

// Shared by the update and the log-off writer. The sysop-next flag is a single byte, not a
// two-byte flag.
void PutFlags(std::string& record, const CallerRecord& caller) {
  PutFlagAt(record, kScreenFlag, caller.ScreenOn);
  PutFlagAt(record, kPrinterFlag, caller.PrinterOn);
  PutFlagAt(record, kPageBellFlag, caller.PageBellOn);
  PutFlagAt(record, kCallerAlarmFlag, caller.CallerAlarmOn);
  PutTextAt(record, kSysopNext, 1, caller.SysopNextFlag);
}

// yymmdd becomes mm-dd-yy.
std::string DashedDate(const std::string& yymmdd) {
  return Middle(yymmdd, 3, 2) + "-" + Middle(yymmdd, 5, 2) + "-" + Middle(yymmdd, 1, 2);
}

// mm-dd-yy goes back to yymmdd.
std::string PackedDate(const std::string& dashed) {
  const std::string lastTwo = dashed.size() <= 2 ? dashed : dashed.substr(dashed.size() - 2);
  return lastTwo + Middle(dashed, 1, 2) + Middle(dashed, 4, 2);
}

// A level of -1 or 256 raises Overflow at the USERS write location rather than being cut to a
// byte.
uint8_t FittingByte(int32_t value) {
  if (value < 0 || value > 255)
    throw RunTimeError{kOverflow, kUsersFileWriteLocation};
  return static_cast<uint8_t>(value);
}

// A record held since the start; one of another size was never read whole.
std::string HeldRecord(const std::string& record, size_t size, int location) {
  if (record.size() != size)
    throw RunTimeError{kInputPastEnd, location};
  return record;
}

// Only the last two digits are kept, so a four-digit year prints as two digits.
std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// Pads or cuts the text to 62 characters; with CR LF added, each line is kCallerLogRecordSize (64)
// bytes.
std::string LogText(const std::string& caption) {
  std::string text = WithoutTerminalControls(caption);
  text.resize(kCallerLogText, ' ');
  return text + "\r\n";
}

}  // namespace

// The size check comes before any field is set, so a short file leaves the caller unchanged.
void ReadPcboardSys(const std::string& bytes, DropFileFormat format, CallerRecord& caller) {
  if (bytes.size() < kPcboardSysSize)
    throw RunTimeError{kInputPastEnd, kPcboardSysLocation};
  const std::string record = bytes.substr(0, kPcboardSysSize);
  caller.ScreenOn = FlagAt(record, kScreenFlag);
  caller.PrinterOn = FlagAt(record, kPrinterFlag);
  caller.PageBellOn = FlagAt(record, kPageBellFlag);
  caller.CallerAlarmOn = FlagAt(record, kCallerAlarmFlag);
  caller.SysopNextFlag = TrimmedAt(record, kSysopNext, 1);
  caller.ErrorCorrected = FlagAt(record, kErrorCorrected);
  caller.ColorOn = TextAt(record, kGraphics, 1) == "Y";
  // GraphicsText keeps the flag as "Y" or "N" so that UpdatedPcboardSys can write it back.
  caller.GraphicsText = caller.ColorOn ? "Y" : "N";
  caller.NodeChatFlag = TextAt(record, kNodeChat, 1);
  caller.LockedRate = TrimmedAt(record, kLockedRate, kRateWidth);
  caller.BaudRate = UpperCaseLetters(TrimmedAt(record, kBaudRate, kRateWidth));
  caller.UserRecordNumber = Int16At(record, kUserRecord);
  caller.FirstName = TrimmedAt(record, kFirstName, 15);
  caller.LogonMinute = Int16At(record, kLogonMinute);
  caller.LogonTime = TextAt(record, kLogonTime, 5);
  // The multiply is done in int32, so 100 K becomes 102400 bytes without overflow.
  caller.DownloadBytesAllowed = Int16At(record, kDownloadK) * static_cast<int32_t>(kKilobyte);
  caller.ConferenceExited = TextAt(record, kConferenceExited, 1);
  caller.MinutesLeft = Int16At(record, kMinutesLeft);
  caller.NodeNumber = ByteAt(record, kNode);
  // The port is one character: "2" gives 2, and a non-digit gives 0.
  caller.ComPort = static_cast<int16_t>(NumericValue(TextAt(record, kPort, 1)));
  // For USERS.SYS, these four fields keep whatever they held before.
  if (format == kPcboardSys) {
    caller.UserPassword = TrimmedAt(record, kPassword, 12);
    caller.MinutesUsed = Int16At(record, kMinutesUsed);
    caller.LanguageExt = TextAt(record, kLanguage, kLanguageWidth);
    caller.UserName = TrimmedAt(record, kUserName, 25);
  }
  caller.PcboardSysBytes = record;
}

// For PCBOARD.SYS, the last three characters of the trimmed path become "DAT": "/bbs/PCBOARD.SYS"
// gives "/bbs/PCBOARD.DAT". Otherwise the last nine characters, the length of "USERS.SYS", are
// replaced by "PCBOARD.DAT". A shorter path gives just that name.
std::string PcboardDatPath(const std::string& dropFilePath, DropFileFormat format,
                           const std::string& pcbdat) {
  if (!pcbdat.empty())
    return pcbdat;
  if (format == kPcboardSys) {
    std::string path = TrimBlanks(dropFilePath);
    path.erase(path.size() < 3 ? 0 : path.size() - 3);
    return path + "DAT";
  }
  const size_t usersSys = 9;
  const size_t keep = dropFilePath.size() < usersSys ? 0 : dropFilePath.size() - usersSys;
  return dropFilePath.substr(0, keep) + "PCBOARD.DAT";
}

void ReadPcboardDat(const std::string& bytes, CallerRecord& caller) {
  if (LineCount(bytes) < kPcboardDatLines)
    throw RunTimeError{kInputPastEnd, kPcboardDatLocation};
  const std::vector<std::string> lines = TextLines(bytes, kPcboardDatLines);
  // The paths are kept untrimmed, as they stand on their lines.
  caller.UsersFilePath = lines[kUsersPathLine - 1];
  caller.CallerLogPath = lines[kCallerLogLine - 1];
  if (TrimBlanks(caller.SysopNextFlag).empty() && NumericValue(lines[kSysopNextLine - 1]) == -1)
    caller.SysopNextFlag = "X";
}

void ReadUsersRecord(const std::string& record, DropFileFormat format, CallerRecord& caller) {
  if (record.size() != kUsersRecordSize)
    throw RunTimeError{kInputPastEnd, kUsersFileLocation};
  // Only the last-call date is turned into dashed form. The scan and expiration dates stay packed,
  // and UpdatedUsersRecord packs the last-call date back.
  caller.LastCallDate = DashedDate(TextAt(record, kLastCall, kDateWidth));
  caller.LastScanDate = TextAt(record, kLastScan, kDateWidth);
  caller.ExpirationDate = TextAt(record, kExpiration, kDateWidth);
  if (format == kPcboardSys) {
    caller.UserCity = TrimmedAt(record, kCity, 24);
    caller.DataPhone = TrimmedAt(record, kDataPhone, kPhoneWidth);
    caller.HomePhone = TrimmedAt(record, kHomePhone, kPhoneWidth);
    caller.ExpertMode = TrimmedAt(record, kExpert, 1);
    caller.DefaultProtocol = TrimmedAt(record, kProtocol, 1);
    caller.SecurityLevel = ByteAt(record, kSecurity);
    caller.TimesOn = Int16At(record, kTimesOn);
    caller.PageLength = ByteAt(record, kPageLength);
    caller.Uploads = Int16At(record, kUploads);
    caller.Downloads = Int16At(record, kDownloads);
    caller.UserComment = TextAt(record, kComment, 30);
  }
  caller.UsersRecordBytes = record;
}

// HeldRecord throws before any field is written, so nothing is built from an unread record.
std::string UpdatedUsersRecord(const CallerRecord& caller) {
  std::string record = HeldRecord(caller.UsersRecordBytes, kUsersRecordSize, kUsersFileLocation);
  PutTextAt(record, kCity, 24, caller.UserCity);
  PutTextAt(record, kDataPhone, kPhoneWidth, caller.DataPhone);
  PutTextAt(record, kHomePhone, kPhoneWidth, caller.HomePhone);
  PutTextAt(record, kLastCall, kDateWidth, PackedDate(caller.LastCallDate));
  PutTextAt(record, kExpert, 1, caller.ExpertMode);
  PutTextAt(record, kProtocol, 1, caller.DefaultProtocol);
  PutTextAt(record, kLastScan, kDateWidth, caller.LastScanDate);
  PutByteAt(record, kSecurity, FittingByte(caller.SecurityLevel));
  PutInt16At(record, kTimesOn, caller.TimesOn);
  PutByteAt(record, kPageLength, FittingByte(caller.PageLength));
  PutInt16At(record, kUploads, caller.Uploads);
  PutInt16At(record, kDownloads, caller.Downloads);
  PutTextAt(record, kComment, 30, caller.UserComment);
  PutTextAt(record, kExpiration, kDateWidth, caller.ExpirationDate);
  return record;
}

std::string UpdatedPcboardSys(const CallerRecord& caller, DropFileFormat format) {
  std::string record = HeldRecord(caller.PcboardSysBytes, kPcboardSysSize, kPcboardSysLocation);
  PutFlags(record, caller);
  // The minutes-left field is written from TimeLeft, not from the MinutesLeft value read at this
  // offset.
  PutInt16At(record, kMinutesLeft, caller.TimeLeft);
  // The division truncates: 102399 bytes go back as 99 K.
  PutInt16At(record, kDownloadK, caller.DownloadBytesAllowed / static_cast<int32_t>(kKilobyte));
  PutInt16At(record, kMinutesUsed, caller.MinutesUsed);
  PutTextAt(record, kGraphics, 1, caller.GraphicsText);
  PutTextAt(record, kNodeChat, 1, caller.NodeChatFlag);
  if (format == kPcboardSys)
    PutTextAt(record, kLanguage, kLanguageWidth, TrimBlanks(caller.LanguageExt));
  return record;
}

std::string LogoffPcboardSys(const CallerRecord& caller) {
  // The record starts all blanks, and only the flags are written over it.
  std::string record(kPcboardSysSize, ' ');
  PutFlags(record, caller);
  return record;
}

// Node 3 with the base path "/bbs/CALLER" gives "/bbs/CALLER3". A node of 0 or less uses the base
// path as it stands.
std::string CallerLogName(const CallerRecord& caller) {
  return caller.NodeNumber > 0 ? caller.CallerLogPath + std::to_string(caller.NodeNumber)
                               : caller.CallerLogPath;
}

std::string CallerLogRecords(const CallerRecord& caller, const std::string& programTitle,
                             const ClockTime& now) {
  const std::string indent(6, ' ');
  // A leading blank goes before non-negative counts only: 12 gives " 12", and -3 gives "-3".
  const std::string minutesUsed =
      (caller.MinutesUsed < 0 ? "" : " ") + std::to_string(caller.MinutesUsed);
  const std::string date =
      TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year);
  const std::string time = TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
  // The fourth line is 62 asterisks. Every line goes through LogText, so the result is exactly
  // four 64-byte records.
  return LogText(indent + "Logged off from (" + programTitle + ")") +
         LogText(indent + "Minutes Used:" + minutesUsed) +
         LogText(date + " (" + time + ") (" + std::to_string(caller.NodeNumber) + ") " +
                 TrimBlanks(caller.UserName) + " Off Normally") +
         LogText(std::string(kCallerLogText, '*'));
}

}  // namespace talvo
