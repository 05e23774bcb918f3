/*
 * Drives RunSysopKey on a local call started by CallFixture. Each test checks a sysop key's effect
 * on the caller record, the terminal state and the local status rows 24 and 25. PressDuringInput
 * sends raw scan codes through the console while the door reads an answer, so those keys reach
 * RunSysopKey by way of input. The other tests call RunSysopKey directly with the kKey constants.
 */
#include "frame/sysop_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/get_input.h"
#include "support/call_end_helpers.h"
#include "support/call_fixture.h"

namespace talvo::testing {
namespace {

class SysopKeysTest : public ::testing::Test, public CallFixture {
 protected:
  SysopKeysTest() { StartLocalCall(); }

  // The sysop presses extended keys while the door waits for an answer.
  void PressDuringInput(const std::vector<int>& scanCodes) {
    for (int scanCode : scanCodes) console.Extended(scanCode);
    // The carriage return ends the answer, so ReadAnswer returns after the keys are handled.
    console.Type("\r");
    ReadAnswer(call);
  }
};

TEST_F(SysopKeysTest, UpThreeTimesGivesFifteenMinutesOnTheStatusLine) {
  PressDuringInput({0x48, 0x48, 0x48});
  // Each Up takes 5 off TimeAdjust, so three presses give -15, and time left grows by those 15
  // minutes: 999 + 15 = 1014, shown at columns 70 to 73 of the status line.
  EXPECT_EQ(call.caller.TimeAdjust, -15);
  EXPECT_EQ(call.caller.TimeLeft, 999 + 15);
  EXPECT_EQ(LocalRow(25).substr(69, 4), "1014");
}

TEST_F(SysopKeysTest, ArrowsChangeTimeAndLevel) {
  struct Case {
    int key;
    int timeAdjust;
    int securityLevel;
  };
  const std::vector<Case> cases = {
      {kKeyUp, -5, 10}, {kKeyDown, 5, 10}, {kKeyLeft, 0, 9}, {kKeyRight, 0, 11}};
  for (const Case& c : cases) {
    // Reset before each key so the effects of earlier cases do not add up.
    call.caller.TimeAdjust = 0;
    call.caller.SecurityLevel = 10;
    RunSysopKey(call, c.key);
    EXPECT_EQ(call.caller.TimeAdjust, c.timeAdjust) << c.key;
    EXPECT_EQ(call.caller.SecurityLevel, c.securityLevel) << c.key;
    EXPECT_NE(LocalRow(25).find("Sec(0)=" + std::to_string(c.securityLevel)), std::string::npos)
        << c.key;
  }
}

TEST_F(SysopKeysTest, HomeTogglesTheKeyHelp) {
  clock.Set(After(5));  // away from the half-minute refresh, which puts the status line back
  PressDuringInput({0x47});
  EXPECT_TRUE(call.term.HelpShown);
  EXPECT_NE(LocalRow(25).find("F3=Print"), std::string::npos) << LocalRow(25);
  PressDuringInput({0x47});
  EXPECT_FALSE(call.term.HelpShown);
  EXPECT_NE(LocalRow(25).find("HOME=Help"), std::string::npos) << LocalRow(25);
}

TEST_F(SysopKeysTest, HomeThenF3ThenHomeShowsThePrinterSettingAndTheStatusLineAgain) {
  // With the key help shown, F3 flips the printer setting and the help line changes from N to Y;
  // Home then brings back the status line.
  RunSysopKey(call, kKeyHome);
  EXPECT_NE(LocalRow(25).find("F3=Print[N]"), std::string::npos) << LocalRow(25);
  RunSysopKey(call, kKeyF3);
  EXPECT_NE(LocalRow(25).find("F3=Print[Y]"), std::string::npos) << LocalRow(25);
  RunSysopKey(call, kKeyHome);
  EXPECT_NE(LocalRow(25).find("HOME=Help"), std::string::npos) << LocalRow(25);
}

TEST_F(SysopKeysTest, ChatKeysActOnlyWhereTheyBelong) {
  call.frame.ChatActive = true;
  const ScreenImage screen = call.term.screen.Image();
  // F10 during a chat returns kGoOn and leaves the screen untouched, while Escape in a chat asks
  // to end the chat line.
  EXPECT_EQ(RunSysopKey(call, kKeyF10), AfterSysopKey::kGoOn);
  EXPECT_EQ(call.term.screen.Image().cells, screen.cells) << "no second chat";

  EXPECT_EQ(RunSysopKey(call, kKeyEscape), AfterSysopKey::kEndChatLine);
}

TEST_F(SysopKeysTest, IndicatorKeysToggleAndShowTheKeyHelp) {
  struct Case {
    int key;
    // A pointer to member lets one loop check three different flags; the column is 1-based, hence
    // the minus one below.
    bool CallerRecord::*indicator;
    int column;
  };
  const std::vector<Case> cases = {{kKeyF3, &CallerRecord::PrinterOn, 12},
                                   {kKeyF4, &CallerRecord::PageBellOn, 24},
                                   {kKeyF7, &CallerRecord::CallerAlarmOn, 47}};
  for (const Case& c : cases) {
    // Two presses from the starting state turn the flag on and then off, and the key help stays
    // shown after both.
    for (bool expected : {true, false}) {
      RunSysopKey(call, c.key);
      EXPECT_EQ(call.caller.*c.indicator, expected) << c.key;
      EXPECT_TRUE(call.term.HelpShown) << c.key;
      EXPECT_EQ(LocalRow(25)[c.column - 1], expected ? 'Y' : 'N') << c.key;
    }
  }
}

TEST_F(SysopKeysTest, SysopNextKeysWorkOnlyForPcboardCalls) {
  // Without a PCBoard drop file type, Alt-X leaves the flag blank.
  RunSysopKey(call, kKeyAltX);
  EXPECT_EQ(call.caller.SysopNextFlag, " ");

  call.caller.DropFileType = kPcboardSys;
  const std::vector<std::pair<int, std::string>> presses = {
      {kKeyAltX, "X"}, {kKeyAltX, " "}, {kKeyAltX, "X"}, {kKeyAltN, "N"}, {kKeyAltN, " "}};
  for (const auto& [key, flag] : presses) {
    RunSysopKey(call, key);
    EXPECT_EQ(call.caller.SysopNextFlag, flag);
    EXPECT_EQ(LocalRow(24)[73], flag[0]);
  }
}

TEST_F(SysopKeysTest, F8SendsTheCallerBack) {
  // F8 ends the call with code 0 after showing the return message.
  EXPECT_EQ(EndingCode([&] { PressDuringInput({0x42}); }), 0);
  EXPECT_TRUE(console.EverShowed("Returning you to DOS"));
}

TEST_F(SysopKeysTest, KeysWithoutAnActionChangeNothing) {
  const CallerRecord before = call.caller;
  const ScreenImage screen = call.term.screen.Image();
  // Set so the test can check that a pending input line survives the keys.
  call.term.InputLine = "typed";
  // F1, F2, F6, ESC outside a chat, a plain character.
  for (int key : {0x3B00, 0x3C00, 0x4000, 27, int{'a'}})
    EXPECT_EQ(RunSysopKey(call, key), AfterSysopKey::kGoOn) << key;
  EXPECT_EQ(call.term.InputLine, "typed");
  EXPECT_EQ(call.caller.TimeAdjust, before.TimeAdjust);
  EXPECT_EQ(call.caller.SecurityLevel, before.SecurityLevel);
  EXPECT_EQ(call.caller.ScreenOn, before.ScreenOn);
  EXPECT_FALSE(call.term.HelpShown);
  EXPECT_EQ(call.term.screen.Image().cells, screen.cells);
}

}  // namespace
}  // namespace talvo::testing
