#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

  // A text drop file's lines as read, trimmed: a number wider than the door's field goes
  // back in the BBS's own words.
  std::vector<std::string> LinesAsRead;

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
  std::string LastName;
  std::string BbsNameLine;

  // DORINFOx.DEF.
  std::string DorinfoSpeedLine;
  std::string DorinfoSysopFirst;
  std::string DorinfoSysopLast;
  std::string DorinfoLine6;
  std::string DorinfoLine13;

  // PCBoard formats. The binary records are held whole from the start, so the writers put
  // back every byte they do not change.
  std::string NodeChatFlag;
  int32_t DownloadBytesAllowed = 0;
  std::string LanguageExt;
  std::string UsersFilePath;
  std::string CallerLogPath;
  int16_t UsersSysVersion = 0;
  int16_t UsersSysMinutes = 0;
  std::string PcboardSysBytes;
  std::string UsersRecordBytes;
  std::string UsersSysBytes;

  // CALLINFO.BBS.
  std::string CallInfoLine10;
  std::string CallInfoLine11;
  int32_t CallInfoLine16 = 0;
  std::string CallInfoLine18;
  std::string CallInfoLine24;
  std::string CallInfoLine27;
  std::string CallInfoLine28;
  std::string CallInfoLine32;
  std::string CallInfoLine33;
  std::string CallInfoLine34;
  std::string CallInfoLine36;

  // SFDOORS.DAT.
  int16_t TimeAllowed = 0;
  int32_t SfDoorsLine8 = 0;
  std::string SfDoorsLine9;
  std::string SfDoorsLine10;
  int32_t SfDoorsLine15 = 0;
  int32_t SfDoorsLine16 = 0;
  std::string SfDoorsLine17;
  std::string SfDoorsLine18;
  std::string SfDoorsLine19;
  std::string SfDoorsLine20;
  std::string SfDoorsLine22;
  std::string SfDoorsLine23;
  int32_t SfDoorsLine25 = 0;
  std::string SfDoorsLine33;

  // TRIBBS.SYS.
  std::string RtsCtsText;

  // USERINFO.DAT.
  std::string UserInfoLine3;
  std::string UserInfoLine4;
  std::string UserInfoLine6;
  std::string UserInfoLine7;
  std::string UserInfoLine9;
  int16_t UserInfoLine10 = 0;
  int16_t UserInfoLine11 = 0;
  std::string UserInfoLine12;
  int16_t UserInfoLine13 = 0;
  std::string UserInfoLine14;
  std::string UserInfoLine15;
  std::string UserInfoLine16;
  int32_t UserInfoLine17 = 0;
  int32_t UserInfoLine18 = 0;

  // From the configuration file; TRIBBS.SYS overwrites them.
  std::string SysopName;
  std::string SysopFirstName;
  std::string SysopLastName;
};

}  // namespace talvo
