/*
 * Checks how a DORINFO drop file, named on the first line of door.cfg, is read when a stdio call
 * starts and written back when it ends. DorinfoCall writes both files, then runs DoorStart and the
 * ANSI probe. Each test ends the call through DoorEnd or an idle ReadAnswer and compares
 * DORINFO3.DEF line by line with the expected text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dropfile/text_file.h"
#include "frame/detect_ansi.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "frame/get_input.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

// Twelve lines: index 3 is the port, and indices 10 and 11 are the values the write-back changes.
Lines DorinfoLines(const std::string& port) {
  return {"The Orrery BBS",  "Erik", "Sysop", port, "19200 BAUD,N,8,1", "0", "MARIA", "LINDQVIST",
          "Uppsala, Sweden", "1",    "100",   "45"};
}

// A stdio door started by a BBS as "door.cfg /FD" for a DORINFO3.DEF caller whose terminal
// does not answer the ANSI probe.
struct DorinfoCall : CallFixture {
  void Start(const std::string& dorinfo) {
    std::ofstream("door.cfg", std::ios::binary)
        << "DORINFO3.DEF\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    std::ofstream("DORINFO3.DEF", std::ios::binary) << dorinfo;
    DoorStart(call, {"door.cfg", "/FD"});
    DetectAnsi(call);
  }
};

TEST(DorinfoCallScenario, AShortCallWritesTheLinesBackWithSecurityAndMinutesLeft) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines back;
  };
  // On write-back the last two values gain a leading blank: 100 becomes " 100" and 45 becomes "
  // 45".
  Lines com2Back = DorinfoLines("COM2");
  com2Back[10] = " 100";
  com2Back[11] = " 45";
  Lines com16Back = com2Back;
  // A port of COM16 comes back as COM0.
  com16Back[3] = "COM0";
  Lines withLine13 = DorinfoLines("COM2");
  // A thirteenth line is kept as read, but the Ctrl-Z after it is not written back.
  withLine13.push_back("-1");
  Lines withLine13Back = com2Back;
  withLine13Back.push_back("-1");
  const std::vector<Case> cases = {
      {"12 lines, LF", JoinedLines(DorinfoLines("COM2"), "\n"), com2Back},
      {"13 lines, Ctrl-Z", JoinedLines(withLine13, "\r\n") + "\x1a", withLine13Back},
      {"COM16", JoinedLines(DorinfoLines("COM16"), "\r\n"), com16Back},
  };
  for (const Case& c : cases) {
    ScratchDirectory directory;
    DorinfoCall door;
    door.Start(c.bytes);
    EXPECT_EQ(door.call.caller.NodeNumber, 3) << c.what;
    EXPECT_EQ(door.call.caller.FirstName, "MARIA") << c.what;
    EXPECT_EQ(EndingCode([&] { DoorEnd(door.call, Farewell::kWithoutGoodbye); }), 0) << c.what;
    // In every case the file is written back with CR LF, whichever line ending it was read with.
    EXPECT_EQ(directory.Read("DORINFO3.DEF"), JoinedLines(c.back, "\r\n")) << c.what;
    EXPECT_TRUE(door.line.closed) << c.what;
  }
}

TEST(DorinfoCallScenario, AKeyboardTimeoutWritesBackTheMinutesLeftAfterTheWait) {
  ScratchDirectory directory;
  DorinfoCall door;
  door.Start(JoinedLines(DorinfoLines("COM1"), "\r\n"));
  // No key is typed, so the read waits until the keyboard timeout ends the call with code 0.
  EXPECT_EQ(EndingCode([&] { ReadAnswer(door.call); }), 0);
  EXPECT_NE(door.line.sent.find("Keyboard timeout"), std::string::npos);
  // 45 minutes less the 5 spent waiting.
  EXPECT_EQ(TextLines(directory.Read("DORINFO3.DEF"), 12)[11], " 40");
}

}  // namespace
}  // namespace talvo::testing
