/*
 * Runs remote calls from DOOR.SYS over a fake serial line whose clock advances as the door waits.
 * The tests check reopening of an idle line, time limits, carrier loss, signals and how DOOR.SYS
 * is written back. StdioCall wires RecordingLine, FakeConsole, InputClock and FakeOs into one
 * Call, starts it as a BBS would and notes the second of entry. Each test then reads an answer or
 * ends the call and measures times in seconds from that entry second, and RemoteCall reads the
 * resulting DOOR.SYS lines.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "dropfile/text_file.h"
#include "frame/detect_ansi.h"
#include "frame/door_end.h"
#include "frame/door_start.h"
#include "frame/get_input.h"
#include "serial/line_signals.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"
#include "support/door_sys_sample.h"
#include "support/saved_signals.h"

namespace talvo::testing {
namespace {

// The default start time of every StdioCall.
constexpr ClockTime kNoon{2026, 6, 15, 12, 0, 0, 0};

// A fake line that also notes the second of the day of every opening.
class RecordingLine : public FakeLine {
 public:
  // The second is recorded before the base class opens the port, so an opening that fails is still
  // counted.
  int OpenPort(int port, int irq, bool fossil) override {
    openSeconds.push_back(SecondOfDay(clock->Now()));
    return FakeLine::OpenPort(port, irq, fossil);
  }
  std::vector<int> openSeconds;
};

// The lines DOOR.SYS is written back with after a call that leaves minutesLeft.
std::vector<std::string> WrittenBack(std::vector<std::string> lines, int minutesLeft) {
  // Only indices 16 and 18 change on write-back, and index 18 takes the minutes left.
  lines[16] = "05-30-26";
  lines[18] = std::to_string(minutesLeft);
  return lines;
}

std::string SampleDoorSys(const std::string& lineEnd = "\r\n") {
  return JoinedLines(DoorSysSampleLines(), lineEnd);
}

// A stdio door started by a BBS as "door.cfg /FD" in the current directory, for a DOOR.SYS
// caller whose terminal does not answer the ANSI probe.
struct StdioCall {
  // Members are built in declaration order: line, console, clock, os, then call, so call receives
  // references to fakes that already exist. The line and console are then pointed at that one
  // clock, so all their timings agree.
  explicit StdioCall(const ClockTime& at = kNoon) : clock(at), call(line, console, clock, os) {
    line.clock = &clock;
    console.clock = &clock;
    clock.WakeFor(line, console);
  }

  void Start(const std::string& doorSys = SampleDoorSys()) {
    std::ofstream("door.cfg", std::ios::binary)
        << "DOOR.SYS\r\nThe Orrery BBS\r\nErik\r\nSysop\r\n";
    std::ofstream("DOOR.SYS", std::ios::binary) << doorSys;
    DoorStart(call, {"door.cfg", "/FD"});
    DetectAnsi(call);
    // Taken after the ANSI probe, so later timings count from the first prompt rather than from
    // the door's start.
    entrySecond = call.SecondsNow();
  }

  // Reads one answer; the exit code of the call's end.
  int AnswerToTheEnd() {
    return EndingCode([&] { ReadAnswer(call); });
  }

  RecordingLine line;
  FakeConsole console;
  InputClock clock;
  FakeOs os;
  Call call;
  int entrySecond = 0;
};

struct RemoteCall : ::testing::Test {
  std::vector<std::string> DoorSysLines() { return TextLines(directory.Read("DOOR.SYS"), 53); }

  ScratchDirectory directory;
};

TEST_F(RemoteCall, AShortCallWritesDoorSysBackLineForLine) {
  const std::vector<std::string> lines = DoorSysSampleLines();
  // A DOOR.SYS of 31 lines is written back with one more, empty line.
  const std::vector<std::string> thirtyOne(lines.begin(), lines.begin() + 31);
  std::vector<std::string> thirtyOneBack = WrittenBack(thirtyOne, 45);
  thirtyOneBack.push_back("");
  std::vector<std::string> com0 = lines;
  com0[0] = "COM0:";
  // A port of COM0: comes back with LOCAL at index 1.
  std::vector<std::string> com0Back = WrittenBack(com0, 45);
  com0Back[1] = "LOCAL";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> back;
  };
  const std::vector<Case> cases = {
      {"CR LF", JoinedLines(lines, "\r\n"), WrittenBack(lines, 45)},
      {"LF", JoinedLines(lines, "\n"), WrittenBack(lines, 45)},
      {"Ctrl-Z", JoinedLines(lines, "\r\n") + "\x1a" + "garbage\r\n", WrittenBack(lines, 45)},
      {"31 lines", JoinedLines(thirtyOne, "\r\n"), thirtyOneBack},
      {"COM0:", JoinedLines(com0, "\n"), com0Back},
  };
  for (const Case& c : cases) {
    StdioCall door;
    door.Start(c.bytes);
    EXPECT_EQ(EndingCode([&] { DoorEnd(door.call, Farewell::kWithoutGoodbye); }), 0) << c.what;
    // Every line ending that was read is written back as CR LF.
    EXPECT_EQ(directory.Read("DOOR.SYS"), JoinedLines(c.back, "\r\n")) << c.what;
    EXPECT_TRUE(door.line.closed) << c.what;
  }
}

TEST_F(RemoteCall, AnIdleLineIsReopenedTwoOrThreeTimesInEachWindowUnseen) {
  for (const char* port : {"COM1:", "COM0:"}) {
    std::vector<std::string> lines = DoorSysSampleLines();
    lines[0] = port;
    StdioCall door;
    door.Start(JoinedLines(lines, "\r\n"));
    // The caller answers 130 seconds into the wait, so both idle windows pass before the input
    // arrives.
    door.line.TypeAt(AddSeconds(door.clock.Now(), 130), "ok\r");
    const std::string sentBefore = door.line.sent;
    ReadAnswer(door.call);

    EXPECT_EQ(door.call.term.InputLine, "ok") << port;
    EXPECT_EQ(door.line.sent.substr(sentBefore.size()), "ok\r\n") << port;
    EXPECT_FALSE(door.call.caller.LocalMode) << port;
    int first = 0;
    int second = 0;
    // Index 0 is the opening at the start, so only reopenings are counted.
    for (size_t i = 1; i < door.line.openSeconds.size(); ++i) {
      // Each reopening follows its closing by the 2-second pause.
      const int closedAtIdle = door.line.openSeconds[i] - 2 - door.entrySecond;
      // Reopenings must fall into two windows, 50 to 55 and 110 to 115 idle seconds after entry;
      // any reopening outside them fails the test.
      if (closedAtIdle >= 50 && closedAtIdle <= 55) {
        ++first;
      } else if (closedAtIdle >= 110 && closedAtIdle <= 115) {
        ++second;
      } else {
        ADD_FAILURE() << port << " reopened at idle " << closedAtIdle;
      }
    }
    EXPECT_TRUE(first >= 2 && first <= 3) << port << " " << first;
    EXPECT_TRUE(second >= 2 && second <= 3) << port << " " << second;
    // Both COM1: and COM0: open through the FOSSIL path every time.
    for (const FakeLine::Open& open : door.line.opens) EXPECT_TRUE(open.fossil) << port;
  }
}

TEST_F(RemoteCall, ALineThatNoLongerAnswersAtARefreshEndsWithGoodbye) {
  StdioCall door;
  door.Start();
  // With answer cleared, the reopening at idle second 52 fails. The door shows the FOSSIL message,
  // says goodbye 5 seconds later at 57, and writes back the full 45 minutes.
  door.line.answer = 0;
  EXPECT_EQ(door.AnswerToTheEnd(), 0);
  EXPECT_EQ(door.line.openSeconds.back() - door.entrySecond, 52);
  EXPECT_NE(door.line.sent.find("Fossil driver not initialized!"), std::string::npos);
  EXPECT_NE(door.line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(door.call.SecondsNow() - door.entrySecond, 57);
  EXPECT_EQ(DoorSysLines()[18], "45");
}

// At noon and across midnight: the timeout comes after 301 idle seconds and its message
// stays 3 seconds; 45 minutes less the 5 in the door leave 40.
TEST_F(RemoteCall, NobodyTypingFor301SecondsEndsWithTheTimeoutAndGoodbye) {
  for (const ClockTime& start : {kNoon, ClockTime{2026, 6, 15, 23, 58, 0, 0}}) {
    StdioCall door(start);
    door.Start();
    EXPECT_EQ(door.AnswerToTheEnd(), 0) << start.hour;
    // The end comes after 301 idle seconds plus 3 for the message. Modulo 86400 keeps the
    // expectation right when the 23:58 start crosses midnight.
    EXPECT_EQ(door.call.SecondsNow(), (door.entrySecond + 304) % 86400) << start.hour;
    const std::string& sent = door.line.sent;
    const size_t timeout = sent.find("Keyboard timeout after 5.0 minutes . . .\a");
    const size_t thanks = sent.find("Thank you for using");
    const size_t reload = sent.find("Please wait while The Orrery BBS reloads. \r\n");
    EXPECT_NE(timeout, std::string::npos) << start.hour;
    // The timeout message must come before the goodbye, and the goodbye before the reload line.
    EXPECT_TRUE(timeout < thanks && thanks < reload && reload != std::string::npos) << sent;
    EXPECT_EQ(DoorSysLines()[18], "40") << start.hour;
  }
}

TEST_F(RemoteCall, TheCallEndsOnceFewerThanTwoMinutesAreLeft) {
  std::vector<std::string> lines = DoorSysSampleLines();
  lines[18] = "3";
  StdioCall door;
  door.Start(JoinedLines(lines, "\r\n"));
  EXPECT_EQ(door.AnswerToTheEnd(), 0);
  // At 12:01:30 two minutes are left and the call goes on; the refresh at 12:02:00 leaves
  // one, which the next second's check ends.
  EXPECT_EQ(door.call.SecondsNow(), 12 * 3600 + 121);
  EXPECT_NE(door.line.sent.find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_NE(door.line.sent.find("Thank you for using"), std::string::npos);
  // The one minute left when the call ends is what DOOR.SYS records.
  EXPECT_EQ(DoorSysLines()[18], "1");
}

TEST_F(RemoteCall, ACallerGoneAtAPromptEndsTheCallSilentlyWithTheWriteBack) {
  struct Case {
    const char* what;
    bool carrierLost;
    bool carrierEvent;
  };
  // Either a lost carrier or a carrier event ends the call at the prompt with no time passing. The
  // screen shows the carrier-lost line, no goodbye is sent, and DOOR.SYS is written back with 45
  // minutes.
  for (const Case c : {Case{"no carrier", true, false}, Case{"carrier event", false, true}}) {
    StdioCall door;
    door.Start(SampleDoorSys("\n"));
    // Clearing what was sent during the start limits the goodbye check to the end of the call.
    door.line.sent.clear();
    door.line.carrierLost = c.carrierLost;
    door.line.carrierEvent = c.carrierEvent;

    EXPECT_EQ(door.AnswerToTheEnd(), 0) << c.what;
    EXPECT_EQ(door.call.SecondsNow(), door.entrySecond) << c.what;
    EXPECT_EQ(door.call.term.screen.RowText(10).substr(19, 39),
              "Carrier lost ... Loading The Orrery BBS")
        << c.what;
    EXPECT_EQ(door.line.sent.find("Thank you for using"), std::string::npos) << c.what;
    EXPECT_EQ(directory.Read("DOOR.SYS"),
              JoinedLines(WrittenBack(DoorSysSampleLines(), 45), "\r\n"))
        << c.what;
    EXPECT_TRUE(door.line.closed) << c.what;
  }
}

TEST_F(RemoteCall, TerminationAskedByTheBbsEndsTheCallWithTheWriteBack) {
  SavedSignalHandlers savedHandlers;
  StdioCall door;
  door.Start();
  // Handlers are installed after the start, and SIGTERM is raised before the read, so the read
  // finds the request already pending.
  InstallLineSignalHandlers();
  std::raise(SIGTERM);
  const int exitCode = door.AnswerToTheEnd();
  // Checked after the call has ended, which shows the request is still recorded at that point.
  const bool requested = TerminationRequested();
  EXPECT_TRUE(requested);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(door.line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(DoorSysLines()[18], "45");
  EXPECT_TRUE(door.line.closed);
}

TEST_F(RemoteCall, ADoorSysThatCannotBeWrittenBackEndsThroughTheErrorTrap) {
  StdioCall door;
  door.Start();
  // Pointing the drop file into a subdirectory that does not exist makes the write-back fail.
  // Error 53 is logged after the goodbye has been sent, and the line is still closed.
  door.call.frame.DropFileFound = "gone/DOOR.SYS";
  EXPECT_EQ(EndingCode([&] { DoorEnd(door.call, Farewell::kWithGoodbye); }), 2);
  EXPECT_NE(door.line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(directory.Read("LINTEL.ERR").rfind("Lintel: ERROR #  53  in Line 31  ON ", 0), 0u);
  EXPECT_TRUE(door.line.closed);
}

TEST_F(RemoteCall, ALocalCallEndsWhenItsTerminalHangsUp) {
  SavedSignalHandlers savedHandlers;
  StdioCall door;
  // A local start with no drop file. SIGHUP ends the call at exactly noon with the local goodbye
  // and exit code 0.
  DoorStart(door.call, {"LOCAL"});
  InstallLineSignalHandlers();
  std::raise(SIGHUP);
  const int exitCode = door.AnswerToTheEnd();
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(door.console.EverShowed("Returning you to DOS"));
  EXPECT_EQ(door.call.SecondsNow(), 12 * 3600);
}

TEST_F(RemoteCall, DoorEndRemoteLogsOffWithTheDropFilesExitCodeAndHangsUpOnlyAModem) {
  struct Case {
    const char* what;
    int16_t dropFileType;
    bool modemLines;
    int exitCode;
  };
  // A log-off ends with 62 for DOOR.SYS and with 1 for CALLINFO.BBS.
  const std::vector<Case> cases = {
      {"DOOR.SYS on stdio", kDoorSys, false, 62},
      {"DOOR.SYS on a modem", kDoorSys, true, 62},
      {"CALLINFO.BBS", kCallinfoBbs, true, 1},
  };
  for (const Case& c : cases) {
    StdioCall door;
    // modemLines decides whether the end lowers and raises DTR and sends ATH1, which adds 8
    // seconds; on stdio no time passes.
    door.line.modemLines = c.modemLines;
    door.Start();
    door.call.caller.DropFileType = c.dropFileType;
    door.line.sent.clear();
    // DOOR.SYS is emptied before the end, so the later non-empty check can pass only if the end
    // wrote the file.
    std::ofstream("DOOR.SYS", std::ios::binary) << "";

    EXPECT_EQ(EndingCode([&] { DoorEnd(door.call, Farewell::kLogOff); }), c.exitCode) << c.what;
    const std::string& sent = door.line.sent;
    EXPECT_NE(sent.find("Minutes Used: 2\r\n"), std::string::npos) << c.what;
    EXPECT_NE(sent.find("Thanks for calling, Maria!\r\n"), std::string::npos) << c.what;
    EXPECT_EQ(sent.find("Thank you for using"), std::string::npos) << c.what;
    // The writer of the type's format replaces the drop file that was read.
    EXPECT_FALSE(directory.Read("DOOR.SYS").empty()) << c.what;
    if (c.modemLines) {
      EXPECT_EQ(door.line.dtrChanges, (std::vector<bool>{false, true})) << c.what;
      EXPECT_EQ(sent.substr(sent.size() - 6), "ATH1\r\n") << c.what;
      EXPECT_EQ(door.call.SecondsNow() - door.entrySecond, 8) << c.what;
    } else {
      EXPECT_TRUE(door.line.dtrChanges.empty()) << c.what;
      EXPECT_EQ(sent.find("ATH"), std::string::npos) << c.what;
      EXPECT_EQ(door.call.SecondsNow(), door.entrySecond) << c.what;
    }
    EXPECT_TRUE(door.line.closed) << c.what;
  }
}

}  // namespace
}  // namespace talvo::testing
