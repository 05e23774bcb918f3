#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Drop-file format codes.
enum DropFileFormat : int16_t {
  kNoDropFile = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallinfoBbs = 4,
  kDorinfoDef = 6,
  kSfdoorsDat = 7,
  kUserinfoDat = 8,
  kGtuserBbs = 9,
  kTribbsSys = 10,
};

// Everything known about the caller and the line: filled by one drop-file reader at the
// start, changed by the sysop and the clock during the call, written back at the end.
struct CallerRecord {
  int16_t DropFileType = kNoDropFile;
  bool LocalMode = false;
  int16_t ComPort = 0;
  std::string BaudRate;
  std::string LockedRate;
  int16_t NodeNumber = 0;
  std::string UserName;
  std::string FirstName;
  int32_t SecurityLevel = 0;
  int16_t TimesOn = 0;
  int32_t Uploads = 0;
  int32_t Downloads = 0;
  int16_t MinutesLeft = 0;
  int16_t TimeLeft = 0;
  int16_t MinutesUsed = 0;
  std::string LogonTime;
  int16_t LogonMinute = 0;
  std::string LastCallDate;
  bool ScreenOn = false;
  bool PrinterOn = false;
  bool PageBellOn = false;
  bool CallerAlarmOn = false;
  bool AnsiOn = false;
  bool ColorOn = false;
  bool ErrorCorrected = false;
  std::string SysopNextFlag = " ";
  bool LogoffRequested = false;
  int16_t TimeAdjust = 0;
  int16_t UserRecordNumber = 0;

  // Kept only so that the writer can put them back as the BBS wrote them.
  std::string ComPortText;
  std::string SpeedLine;
  int16_t Parity = 0;
  std::string UserCity;
  std::string HomePhone;
  std::string DataPhone;
  std::string UserPassword;
  std::string SecondsLeftText;
  std::string GraphicsText;
  int16_t PageLength = 0;
  std::string ExpertMode;
  std::string ConferencesJoined;
  std::string ConferenceExited;
  std::string ExpirationDate;
  std::string DefaultProtocol;
  int32_t DailyDownloadK = 0;
  int32_t MaxDailyDownloadK = 0;
  std::string BirthDate;
  std::string MainDirPath;
  std::string GenDirPath;
  std::string SysopNameLine;
  std::string UserAlias;
  std::string EventTime;
  std::string AnsiNgText;
  std::string RecordLockText;
  int16_t DefaultColor = 0;
  int16_t TimeCredits = 0;
  std::string LastScanDate;
  std::string LastCallTime;
  int32_t MaxDailyFiles = 0;
  int32_t FilesToday = 0;
  int32_t UploadK = 0;
  int32_t DownloadK = 0;
  std::string UserComment;
  int16_t DoorsOpened = 0;
  int32_t MessagesLeft = 0;

  // From the configuration file; TRIBBS.SYS overwrites them.
  std::string SysopName;
  std::string SysopFirstName;
  std::string SysopLastName;
};

}  // namespace talvo
