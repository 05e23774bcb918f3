#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/door_end.h"
#include "frame/door_start.h"
#include "frame/sysop_keys.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"
#include "term/status_line.h"

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

// What BBS packages in use write where a DOS door expected a 16-bit number.
const std::string kUnlimited = "4294967295";
const std::string kMinutesBeyondInt16 = "65535";
const std::string kCountBeyondInt16 = "70000";

// DOOR.SYS with wide numbers on every line the door converts; written back as read.
Lines WideDoorSys() {
  Lines lines = DoorSysSampleLines();
  lines[1] = "115200";
  lines[3] = kCountBeyondInt16;  // node
  lines[14] = kUnlimited;        // security
  lines[15] = kCountBeyondInt16;
  lines[16] = "05-30-26";
  lines[17] = "3932100";  // seconds left
  lines[18] = kMinutesBeyondInt16;
  lines[25] = kCountBeyondInt16;  // record number
  for (size_t line : {28, 29, 30, 31, 46, 47, 48, 49, 52}) lines[line - 1] = kUnlimited;
  lines[50] = kCountBeyondInt16;  // doors opened
  return lines;
}

Lines WideCallinfo() {
  return {"MARIA LINDQVIST",
          "4",
          "Uppsala, Sweden",
          kUnlimited,
          kMinutesBeyondInt16,
          "COLOR",
          "SECRET",
          kCountBeyondInt16,
          "7",
          "1",
          "11:53",
          "1,2,7",
          kUnlimited,
          kUnlimited,
          kUnlimited,
          kUnlimited,
          "018-555",
          "12/24/94",
          "N",
          "Z",
          "05/29/26",
          kCountBeyondInt16,
          kCountBeyondInt16,
          "0",
          kUnlimited,
          kUnlimited,
          "8 N 1",
          "REMOTE",
          "COM1",
          "04/12/81",
          "115200",
          "FALSE",
          "V42BIS/MNP",
          "3",
          kCountBeyondInt16,
          "0"};
}

Lines WideDorinfo() {
  return {"The Orrery BBS",    "Erik", "Sysop",    "COM1",
          "115200 BAUD,N,8,1", "0",    "MARIA",    "LINDQVIST",
          "Uppsala, Sweden",   "1",    kUnlimited, kMinutesBeyondInt16};
}

Lines WideSfdoors() {
  return {kCountBeyondInt16,
          "Maria Lindqvist",
          "SECRET",
          "Maria",
          "115200",
          "1",
          kMinutesBeyondInt16,
          "3932100",
          "C:\\SF\\",
          "true",
          kUnlimited,
          kUnlimited,
          kUnlimited,
          kMinutesBeyondInt16,
          "43080",
          kUnlimited,
          "FALSE",
          "FALSE",
          "",
          "",
          "TRUE",
          "",
          "",
          "2",
          kUnlimited,
          kUnlimited,
          kUnlimited,
          kUnlimited,
          kUnlimited,
          kUnlimited,
          "018-555-0142",
          "Uppsala, Sweden"};
}

Lines WideTribbs() {
  return {kCountBeyondInt16,
          "Maria Lindqvist",
          "SECRET",
          kUnlimited,
          "N",
          "N",
          kMinutesBeyondInt16,
          "018-555-0142",
          "Uppsala, Sweden",
          "04/12/81",
          "2",
          "1",
          "115200",
          "115200",
          "Y",
          "Y",
          "The Orrery BBS",
          "Harald Dahl"};
}

Lines WideUserinfo() {
  return {"Maria Lindqvist",
          "115200",
          "018-555-0142",
          "SECRET",
          "Y",
          "11:58",
          "05/30/26",
          kMinutesBeyondInt16,
          "GR",
          kCountBeyondInt16,
          kCountBeyondInt16,
          "01/01/99",
          kCountBeyondInt16,
          "Z",
          "1,2,7",
          "N",
          kUnlimited,
          kUnlimited,
          "05/29/26"};
}

// The lines as the door writes them back after two minutes in it: only the minutes left
// (and, where the format holds it, the minutes used) change.
Lines AfterTwoMinutes(Lines lines, size_t minutesLeftLine, const std::string& minutesLeft) {
  lines[minutesLeftLine - 1] = minutesLeft;
  return lines;
}

struct WideCase {
  const char* what;
  std::string configuredPath;
  std::vector<std::pair<std::string, Lines>> files;
  std::string writtenBack;
  Lines back;
};

std::vector<WideCase> WideCases() {
  const std::string leftAfterTwo = std::to_string(32767 - 2);
  Lines callinfoBack = AfterTwoMinutes(WideCallinfo(), 5, leftAfterTwo);
  callinfoBack[8] = "9";  // minutes used since the 11:53 logon
  return {
      {"DOOR.SYS",
       "DOOR.SYS",
       {{"DOOR.SYS", WideDoorSys()}},
       "DOOR.SYS",
       AfterTwoMinutes(WideDoorSys(), 19, leftAfterTwo)},
      {"CALLINFO.BBS",
       "CALLINFO.BBS",
       {{"CALLINFO.BBS", WideCallinfo()}},
       "CALLINFO.BBS",
       callinfoBack},
      {"DORINFO1.DEF",
       "DORINFO1.DEF",
       {{"DORINFO1.DEF", WideDorinfo()}},
       "DORINFO1.DEF",
       AfterTwoMinutes(WideDorinfo(), 12, " " + leftAfterTwo)},
      {"SFDOORS.DAT",
       "SFDOORS.DAT",
       {{"SFDOORS.DAT", WideSfdoors()}},
       "SFDOORS.DAT",
       AfterTwoMinutes(WideSfdoors(), 7, leftAfterTwo)},
      {"TRIBBS.SYS",
       "TRIBBS.SYS",
       {{"TRIBBS.SYS", WideTribbs()}},
       "TRIBBS.SYS",
       AfterTwoMinutes(WideTribbs(), 7, leftAfterTwo)},
      {"USERINFO.DAT with DOOR.SYS",
       "USERINFO.DAT",
       {{"DOOR.SYS", WideDoorSys()}, {"USERINFO.DAT", WideUserinfo()}},
       "USERINFO.DAT",
       AfterTwoMinutes(WideUserinfo(), 8, leftAfterTwo)},
      {"GTUSER.BBS (never written back)",
       "GTUSER.BBS",
       {{"GTUSER.BBS",
         {"a JOHN SMITH 1234 115200,115200 ANSI 05-30-26 " + kMinutesBeyondInt16 + " " +
          kUnlimited + " 11:50"}}},
       "GTUSER.BBS",
       {"a JOHN SMITH 1234 115200,115200 ANSI 05-30-26 " + kMinutesBeyondInt16 + " " + kUnlimited +
        " 11:50"}},
  };
}

// Each text format, with the wide values of today's BBS packages on the lines the door reads
// as numbers: the call starts, the door uses the values held at its fields' ends (32767
// minutes, the highest level), and every line it did not change goes back as the BBS wrote it.
TEST(WideNumbersScenario, EveryFormatStartsWithWideNumbersAndWritesThemBackAsRead) {
  for (const WideCase& c : WideCases()) {
    ScratchDirectory directory;
    CallFixture fixture;
    std::ofstream("door.cfg", std::ios::binary)
        << c.configuredPath << "\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n2\r\n3\r\n";
    for (const auto& [name, lines] : c.files)
      std::ofstream(name, std::ios::binary) << JoinedLines(lines, "\r\n");

    try {
      DoorStart(fixture.call, {"door.cfg", "/FD"});
    } catch (const CallEnded& end) {
      ADD_FAILURE() << c.what << ": the start ended the call with code " << end.exitCode << "\n"
                    << directory.Read("LINTEL.ERR");
      continue;
    }
    const CallerRecord& caller = fixture.call.caller;
    EXPECT_GE(caller.MinutesLeft, 32767 - 10) << c.what;
    // Two minutes on, the status line's refresh brings the minutes up to date.
    fixture.clock.Set(CallFixture::After(120));
    DrawStatusLine(fixture.call.term);
    EXPECT_EQ(EndingCode([&] { DoorEnd(fixture.call, Farewell::kWithoutGoodbye); }), 0) << c.what;
    EXPECT_EQ(directory.Read(c.writtenBack), JoinedLines(c.back, "\r\n")) << c.what;
    EXPECT_FALSE(directory.Has("LINTEL.ERR")) << c.what;
  }
}

// The sysop's keys still move a level read as "unlimited": the changed level is written.
TEST(WideNumbersScenario, ALevelTheSysopChangedIsWrittenAsChanged) {
  ScratchDirectory directory;
  CallFixture fixture;
  std::ofstream("door.cfg", std::ios::binary) << "DOOR.SYS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
  std::ofstream("DOOR.SYS", std::ios::binary) << JoinedLines(WideDoorSys(), "\r\n");
  DoorStart(fixture.call, {"door.cfg", "/FD"});
  EXPECT_EQ(fixture.call.caller.SecurityLevel, 2147483647);
  RunSysopKey(fixture.call, kKeyRight);
  EXPECT_EQ(fixture.call.caller.SecurityLevel, 2147483647);
  RunSysopKey(fixture.call, kKeyLeft);
  EXPECT_EQ(EndingCode([&] { DoorEnd(fixture.call, Farewell::kWithoutGoodbye); }), 0);

  Lines back = WideDoorSys();
  back[14] = "2147483646";
  EXPECT_EQ(directory.Read("DOOR.SYS"), JoinedLines(back, "\r\n"));
}

}  // namespace
}  // namespace talvo::testing
