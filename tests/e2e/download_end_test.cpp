#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/door_directory.h"
#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"

namespace talvo::e2e {
namespace {

// One talvo.usr record: the name blank-padded to 25, the count in two bytes, low first.
std::string AttemptRecord(const std::string& name, int count) {
  return name + std::string(25 - name.size(), ' ') + static_cast<char>(count) + '\0';
}

// A caller over the draw's limit of 1 asks for the order form by Zmodem; the door has
// started sz on the line when a test takes over.
class DownloadEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.Write("door.cfg",
                     directory_.File("DOOR.SYS") + "\nThe Orrery BBS\nErik\nSysop\n1\n");
    std::filesystem::copy_file(std::string(TALVO_SOURCE_DIR) + "/samples/orrery.frm",
                               directory_.File("orrery.frm"));
  }

  void StartTransfer(PtySession& door) {
    directory_.Write("talvo.usr", AttemptRecord("Maria Lindqvist", 1));
    Answer(door, "You have used up all the attempts your Sysop allows today!", "\r");
    Answer(door, "Please make your selection?", "2\r");
    Answer(door, "Your Selection?", "Z\r");
    ASSERT_TRUE(door.WaitForText("Starting transfer of orrery.zip")) << door.Screen();
    // sz's opening request to the caller's receiver: the transfer is under way.
    ASSERT_TRUE(door.WaitForText("B00000000", 5000)) << door.Screen();
  }

  void ExpectTidiedUpAndNotLogged(const std::string& what) {
    EXPECT_FALSE(directory_.Has("orrery.zip")) << what;
    EXPECT_FALSE(directory_.Has("talvo.log")) << what;
    EXPECT_TRUE(directory_.ProcessesWorkingHere().empty()) << what;
  }

  DoorDirectory directory_;
};

// The transfer program would wait half a minute for a receiver that never answers; the call
// ends within a second all the same, and sz with it.
TEST_F(DownloadEnd, ASignalDuringTheTransferEndsTheCallAtOnceAndWritesTheDropFileBack) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string what = strsignal(signalNumber);
    directory_.Write("DOOR.SYS", testing::JoinedLines(testing::DoorSysSampleLines(), "\r\n"));
    PtySession door(directory_.DoorCommand(), directory_.Path());
    StartTransfer(door);
    if (HasFatalFailure())
      return;

    const int64_t sentAt = NowMs();
    door.Signal(signalNumber);
    EXPECT_EQ(door.WaitExit(3000), 0) << what << "\n" << door.Screen();
    RecordProperty("end_ms " + what, static_cast<int>(NowMs() - sentAt));
    EXPECT_EQ(door.Output().find("Tranfer completed"), std::string::npos) << what;
    directory_.ExpectDropFileWrittenBack(what);
    ExpectTidiedUpAndNotLogged(what);
  }
}

// The caller's program cancels (as one does after a run of bad CRCs on a line that is not
// byte-clean): the caller is told the transfer failed, and no download is logged.
TEST_F(DownloadEnd, ACancelledTransferIsToldAsFailedAndNotLogged) {
  PtySession door(directory_.DoorCommand(), directory_.Path());
  StartTransfer(door);
  if (HasFatalFailure())
    return;
  door.Send(std::string(10, '\x18') + std::string(10, '\b'));
  ASSERT_TRUE(door.WaitForText("Transfer failed - orrery.zip was not sent.", 10000))
      << door.Screen();
  const int row = 1;
  EXPECT_EQ(door.Row(row).rfind("Transfer failed", 0), 0u) << door.Screen();
  EXPECT_EQ(door.Foreground(row, 1), 9);  // light red
  EXPECT_EQ(door.WaitExit(10000), 0) << door.Screen();
  EXPECT_EQ(door.Output().find("Tranfer completed"), std::string::npos);
  EXPECT_EQ(door.Output().find("writing log for Sysop"), std::string::npos);
  directory_.ExpectDropFileWrittenBack("cancelled");
  ExpectTidiedUpAndNotLogged("cancelled");
}

// The door's own pauses give way to a signal as its prompts do: here the two seconds after a
// failed transfer.
TEST_F(DownloadEnd, ASignalDuringThePauseAfterAFailedTransferEndsTheCallAtOnce) {
  PtySession door(directory_.DoorCommand(), directory_.Path());
  StartTransfer(door);
  if (HasFatalFailure())
    return;
  door.Send(std::string(10, '\x18') + std::string(10, '\b'));
  ASSERT_TRUE(door.WaitForText("Please wait till I tidy up", 10000)) << door.Screen();
  const int64_t sentAt = NowMs();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.WaitExit(3000), 0) << door.Screen();
  const int64_t endMs = NowMs() - sentAt;
  RecordProperty("end_ms", static_cast<int>(endMs));
  EXPECT_LT(endMs, 1000);
  directory_.ExpectDropFileWrittenBack("signalled in the pause");
  ExpectTidiedUpAndNotLogged("signalled in the pause");
}

}  // namespace
}  // namespace talvo::e2e
