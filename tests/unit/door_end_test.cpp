/*
 * Tests DoorEnd, which ends a call. Each test sets fields on the fixture's call, caller, frame and
 * term, then runs DoorEnd inside EndingCode and compares its result with the expected exit code.
 * It then checks what appeared on the local console, what went out on the line, the DTR changes,
 * whether the line was closed, and what was appended to LINTEL.ERR. MakeRemoteCall turns the
 * fixture's local call into a modem call on a plain terminal, so most tests start from the same
 * remote state.
 */
#include "frame/door_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

class DoorEndTest : public ::testing::Test, public CallFixture {
 protected:
  // A GTUSER.BBS caller (never written back) on a modem and a plain terminal, started from a
  // configuration file.
  void MakeRemoteCall() {
    // StartLocalCall comes first so the frame and caller are fully set up; the fields below then
    // override it to look remote.
    StartLocalCall();
    call.frame.LocalCommandLine = false;
    call.caller.LocalMode = false;
    call.caller.BaudRate = "2400";
    call.caller.AnsiOn = false;
    call.caller.DropFileType = kGtuserBbs;
    line.modemLines = true;
    call.caller.FirstName = "JOHN";
    call.caller.MinutesUsed = 12;
    // The blanks around the name are there on purpose: the expected output reads "The Board", so
    // DoorEnd must trim them.
    call.frame.BbsName = "  The Board ";
    call.term.ProgramTitle = "Talvo";
    // Cleared last so a test sees only what DoorEnd sends, not anything sent while the call was
    // being set up.
    line.sent.clear();
  }
};

TEST_F(DoorEndTest, ALocalCallReturnsToDosWithNothingElse) {
  StartLocalCall();
  ScratchDirectory directory;
  // A local call ends with code 0, sends nothing and leaves the line open.
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithGoodbye); }), 0);
  EXPECT_EQ(LocalRow(1), "");
  EXPECT_EQ(LocalRow(2), "Returning you to DOS");
  EXPECT_FALSE(console.EverShowed("Thank you for using"));
  EXPECT_EQ(line.sent, "");
  EXPECT_FALSE(line.closed);
  // No error file is written by this ending.
  EXPECT_FALSE(directory.Has("LINTEL.ERR"));
}

TEST_F(DoorEndTest, GoodbyeOnAPlainTerminalIsPaddedAsIfCutTo78Characters) {
  struct Case {
    std::string title;
    std::string thanksPad;
  };
  // Worked example: "Thank you for using Talvo" is 20 + 5 = 25 characters, and (80 - 25) / 2
  // truncates to 27 blanks. A 70-character title makes 90 characters, which counts as 78, leaving
  // (80 - 78) / 2 = 1 blank.
  const std::vector<Case> cases = {
      {"Talvo", std::string(27, ' ')},              // (80 - 25) / 2
      {std::string(70, 'T'), std::string(1, ' ')},  // 90 characters measured as 78
  };
  for (const Case& c : cases) {
    // Called on every pass, so the sent text and caller state from the previous case are reset
    // before DoorEnd runs again.
    MakeRemoteCall();
    call.term.ProgramTitle = c.title;
    EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithGoodbye); }), 0);
    // (80 - 36) / 2 = 22. The sent line ends "reloads. " with a trailing blank that the width of
    // 36 leaves out.
    const std::string waitPad(22, ' ');  // "Please wait while The Board RELOADS." is 36
    EXPECT_EQ(line.sent, "\r\n" + c.thanksPad + "Thank you for using " + c.title + "\r\n\r\n" +
                             waitPad + "Please wait while The Board reloads. \r\n");
    // A goodbye alone never asks for a log-off, yet the line below is still expected to be closed.
    EXPECT_FALSE(call.caller.LogoffRequested);
    EXPECT_TRUE(line.closed);
  }
}

TEST_F(DoorEndTest, GoodbyeOnAnAnsiTerminalIsCentredWithTheNamesInColour) {
  MakeRemoteCall();
  call.caller.AnsiOn = true;
  call.caller.ColorOn = true;
  // With the cursor on row 5, the expected positioning sequences put the thanks on row 6 and the
  // reload line on row 8.
  call.term.CursorRow = 5;
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithGoodbye); }), 0);
  // "Thank you for using Talvo" (25) starts in column 27, the reload line (36) in 22.
  EXPECT_NE(line.sent.find("\x1b[6;27f\x1b[1;33;40mThank you for using \x1b[0m\x1b[1;31;40mTalvo"),
            std::string::npos);
  EXPECT_NE(
      line.sent.find("\x1b[8;22f\x1b[1;36;40mPlease wait while \x1b[0m\x1b[1;35;40mThe Board"),
      std::string::npos);
}

// Only kWithGoodbye sends the thanks, and only kLogOff sets LogoffRequested. The exit code for a
// log-off depends on the drop file type: 62 for GTUSER.BBS and 1 for the other two.
TEST_F(DoorEndTest, FarewellDecidesGoodbyeAndLogOff) {
  struct Case {
    Farewell farewell;
    int dropFileType;
    bool goodbye;
    bool logoff;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {Farewell::kWithoutGoodbye, kGtuserBbs, false, false, 0},
      {Farewell::kWithGoodbye, kGtuserBbs, true, false, 0},
      {Farewell::kLogOff, kGtuserBbs, false, true, 62},
      {Farewell::kLogOff, kCallinfoBbs, false, true, 1},
      {Farewell::kLogOff, kUserinfoDat, false, true, 1},
  };
  ScratchDirectory directory;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "farewell " << static_cast<int>(c.farewell)
                                      << ", drop file type " << c.dropFileType);
    MakeRemoteCall();
    call.caller.DropFileType = c.dropFileType;
    // Set in every case so the ending has a found drop file name to work with.
    call.frame.DropFileFound = "USERINFO.DAT";
    // MakeRemoteCall does not reset these three, so each case clears them itself.
    line.dtrChanges.clear();
    line.closed = false;
    call.caller.LogoffRequested = false;
    EXPECT_EQ(EndingCode([&] { DoorEnd(call, c.farewell); }), c.exitCode);
    EXPECT_EQ(line.sent.find("Thank you for using") != std::string::npos, c.goodbye);
    EXPECT_EQ(call.caller.LogoffRequested, c.logoff);
    EXPECT_TRUE(line.closed);
    // A call that does not log off must leave DTR alone.
    if (!c.logoff) {
      EXPECT_TRUE(line.dtrChanges.empty());
      continue;
    }
    EXPECT_NE(line.sent.find("Minutes Used: 12\r\n"), std::string::npos);
    EXPECT_NE(line.sent.find("Thanks for calling, JOHN!\r\n"), std::string::npos);
    // On log-off DTR is first lowered and then raised. After the minutes-used and thanks lines,
    // the line closes with ATH1.
    EXPECT_EQ(line.dtrChanges, (std::vector<bool>{false, true}));
    EXPECT_EQ(line.sent.substr(line.sent.size() - 6), "ATH1\r\n");
  }
}

TEST_F(DoorEndTest, ARemoteCallWithoutAKnownDropFileShowsTheWriteError) {
  MakeRemoteCall();
  // With no recognised drop file type a remote call cannot be written back, so DoorEnd shows the
  // error locally instead.
  call.caller.DropFileType = kNoDropFile;
  const int before = call.SecondsNow();
  EXPECT_EQ(EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); }), 0);
  // Row 20 holds the message after 19 blanks. The fixture clock advances 4 seconds while it is
  // shown, nothing goes out on the line, and the exit code is still 0.
  EXPECT_EQ(LocalRow(20), std::string(19, ' ') + "Error writing System File!!");
  EXPECT_EQ(call.SecondsNow() - before, 4);
  EXPECT_EQ(line.sent, "");
}

TEST_F(DoorEndTest, ARecordedErrorIsNotedInTheErrorFile) {
  StartLocalCall();
  ScratchDirectory directory;
  // Two endings in a row: each appends one line to LINTEL.ERR, so the file holds both in call
  // order.
  call.frame.PendingErrorNumber = 53;
  call.frame.PendingErrorLine = 0;
  EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); });
  call.frame.PendingErrorNumber = -5;
  call.frame.PendingErrorLine = 120;
  EndingCode([&] { DoorEnd(call, Farewell::kWithoutGoodbye); });
  // A non-negative number gets a leading blank where a negative one has its minus sign, so " 53"
  // and "-5" have the same width after "#".
  EXPECT_EQ(directory.Read("LINTEL.ERR"),
            "Lintel: ERROR #  53  AT LINE  0  ON 06-15-2026 AT 12:00:00\r\n"
            "Lintel: ERROR # -5  AT LINE  120  ON 06-15-2026 AT 12:00:00\r\n");
}

}  // namespace
}  // namespace talvo::testing
