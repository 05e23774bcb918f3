#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"
#include "support/door_sys_sample.h"

namespace talvo::e2e {
namespace {

using talvo::testing::DoorSysSampleLines;
using talvo::testing::JoinedLines;
using Clock = std::chrono::steady_clock;

// A talvo.usr record: the name blank-padded to 25, the count little-endian.
std::string AttemptRecord(const std::string& name, int count) {
  return Padded(name, 25) + static_cast<char>(count & 0xFF) + static_cast<char>(count >> 8);
}

// The ORDER.DAT record of the order PlaceOrder types.
std::string OrderRecord() {
  return VisaOrderRecord("ANNA BERG", "3 HAMNGATAN", "UPPSALA", "UPPLAND", "75310", "SWEDEN");
}

// An exclusive fcntl lock on a whole file, held by this process, so the door (another
// process) finds it taken, as when another node has the file.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0600)) {
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    locked_ = fd_ >= 0 && fcntl(fd_, F_SETLK, &region) == 0;
  }
  ~HeldLock() { close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool Locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

// The door as a Linux BBS runs a native stdio door, for a caller (Maria Lindqvist, DOOR.SYS)
// over the attempt limit of 3, so that every call goes straight to the price menu.
class DoorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    WriteFile(Path("door.cfg"), Path("DOOR.SYS") + "\n The Orrery BBS\nErik\nSysop\n3\n");
    WriteFile(Path("DOOR.SYS"), JoinedLines(DoorSysSampleLines(), "\r\n"));
    WriteFile(Path("talvo.usr"), AttemptRecord("Maria Lindqvist", 3));
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Path(const std::string& name) const { return directory_ + "/" + name; }

  PtySession StartDoor() { return PtySession({TALVO_BINARY, Path("door.cfg"), "/FD"}, directory_); }

  // From the start of the call to the confirmation of a paid order, answered with Enter.
  static void PlaceOrder(PtySession& door) {
    Answer(door, "You have used up all the attempts your Sysop allows today!", "\r");
    Answer(door, "Please make your selection?", "1\r");
    Answer(door, "Your Name Please?", "Anna Berg\r");
    Answer(door, "Your Street Address?", "3 Hamngatan\r");
    Answer(door, "Your City/Town/Village?", "Uppsala\r");
    Answer(door, "Your State/Province?", "Uppland\r");
    Answer(door, "Your Zip/Postal Code?", "75310\r");
    Answer(door, "Your Country?", "Sweden\r");
    AnswerVisaCardQuestions(door);
  }

  // DOOR.SYS as the door writes it back after a call of under a minute or just over one.
  void ExpectWrittenBack(const std::string& what) {
    const std::string written = ReadFile(Path("DOOR.SYS"));
    const bool minutesLeft = written.find("\r\n45\r\n") != std::string::npos ||
                             written.find("\r\n44\r\n") != std::string::npos;
    EXPECT_TRUE(minutesLeft) << what;
    EXPECT_NE(written.find("\r\n05-30-26\r\n"), std::string::npos) << what << ": not written back";
  }

  // The one LINTEL.ERR line of a run-time error the error trap reported.
  void ExpectTrapped(int number, int line, const std::string& what) {
    const std::regex expected("Lintel: ERROR #  " + std::to_string(number) + "  in Line " +
                              std::to_string(line) +
                              "  ON \\d\\d-\\d\\d-\\d{4} AT \\d\\d:\\d\\d:\\d\\d\r\n");
    const std::string log = ReadFile(Path("LINTEL.ERR"));
    EXPECT_TRUE(std::regex_match(log, expected)) << what << ": " << log;
  }

  std::string directory_;
};

// The ways a call ends while the door waits for the caller.
struct Ending {
  const char* what;
  std::function<void(PtySession&)> end;
};

const std::vector<Ending>& Endings() {
  static const std::vector<Ending> endings = {
      {"line dropped", [](PtySession& door) { door.CloseTerminal(); }},
      {"SIGHUP", [](PtySession& door) { door.Signal(SIGHUP); }},
      {"SIGTERM", [](PtySession& door) { door.Signal(SIGTERM); }},
  };
  return endings;
}

int64_t MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST_F(DoorFiles, AConfirmedOrderIsOnDiskWhenTheCallEndsAtTheLastPause) {
  for (const Ending& ending : Endings()) {
    std::filesystem::remove(Path("ORDER.DAT"));
    PtySession door = StartDoor();
    PlaceOrder(door);
    ASSERT_TRUE(door.WaitForText("Please allow 45 - 60 days")) << ending.what;
    ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue")) << ending.what;
    ending.end(door);
    EXPECT_EQ(door.WaitExit(3000), 0) << ending.what;
    EXPECT_EQ(ReadFile(Path("ORDER.DAT")), OrderRecord()) << ending.what;
    ExpectWrittenBack(ending.what);
  }
}

TEST_F(DoorFiles, AnOrderDatOthersCanReadIsMadeOwnerOnlyBeforeTheCardIsWritten) {
  const std::string earlier = " \r\nName ................. EARLIER\r\n";
  WriteFile(Path("ORDER.DAT"), earlier);
  ASSERT_EQ(chmod(Path("ORDER.DAT").c_str(), 0644), 0);
  PtySession door = StartDoor();
  PlaceOrder(door);
  Answer(door, "Press <ENTER> to Continue", "\r");
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(ReadFile(Path("ORDER.DAT")), earlier + OrderRecord());
  struct stat info {};
  ASSERT_EQ(stat(Path("ORDER.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A file-size limit stands in for a full disk: the first bytes of the record fit, the rest
// fail, as on a disk that fills during the write.
TEST_F(DoorFiles, AFullDiskLeavesOrderDatWithoutAPieceAndTheCallerUnthanked) {
  const std::string earlier = std::string(1000, 'x') + "\r\n";
  WriteFile(Path("ORDER.DAT"), earlier);
  {
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit tight = saved;
    tight.rlim_cur = earlier.size() + 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    PtySession door = StartDoor();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    PlaceOrder(door);
    EXPECT_EQ(door.WaitExit(10000), 2);
    EXPECT_EQ(door.Output().find("Thank you for your order!"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(Path("ORDER.DAT")), earlier);
  ExpectTrapped(61, 102, "disk full");

  // The next order follows the earlier record directly.
  PtySession door = StartDoor();
  PlaceOrder(door);
  Answer(door, "Press <ENTER> to Continue", "\r");
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(ReadFile(Path("ORDER.DAT")), earlier + OrderRecord());
}

TEST_F(DoorFiles, ALockHeldElsewhereOnTalvoUsrEndsAtASignalOrHangUpWithTheDropFileWrittenBack) {
  for (const Ending& ending : Endings()) {
    WriteFile(Path("DOOR.SYS"), JoinedLines(DoorSysSampleLines(), "\r\n"));
    std::filesystem::remove(Path("LINTEL.ERR"));
    HeldLock held(Path("talvo.usr"));
    ASSERT_TRUE(held.Locked());
    PtySession door = StartDoor();
    // The probe answered, the door goes on to the attempt count and waits there.
    const Clock::time_point probeDeadline = Clock::now() + std::chrono::seconds(5);
    while (door.MillisecondsSinceAnswer() < 0 && Clock::now() < probeDeadline)
      door.WaitForText("never shown", 50);
    ASSERT_GE(door.MillisecondsSinceAnswer(), 0) << ending.what;
    door.WaitForText("never shown", 1000);
    EXPECT_EQ(door.Screen().find("used up all the attempts"), std::string::npos);

    const Clock::time_point sent = Clock::now();
    ending.end(door);
    EXPECT_EQ(door.WaitExit(3000), 0) << ending.what;
    const int64_t tookMs = MillisecondsSince(sent);
    RecordProperty(std::string("end_ms ") + ending.what, static_cast<int>(tookMs));
    EXPECT_LT(tookMs, 3000) << ending.what;
    ExpectWrittenBack(ending.what);
    EXPECT_EQ(ReadFile(Path("talvo.usr")), AttemptRecord("Maria Lindqvist", 3)) << ending.what;
    EXPECT_NE(ReadFile(Path("LINTEL.ERR")).find("ERROR #  70  AT LINE  112 "), std::string::npos)
        << ending.what;
  }
}

TEST_F(DoorFiles, ALockHeldElsewhereOnOrderDatEndsAtSigtermWithoutThanks) {
  HeldLock held(Path("ORDER.DAT"));
  ASSERT_TRUE(held.Locked());
  PtySession door = StartDoor();
  PlaceOrder(door);
  door.WaitForText("Thank you for your order!", 1000);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.WaitExit(3000), 0);
  EXPECT_EQ(door.Output().find("Thank you for your order!"), std::string::npos);
  ExpectWrittenBack("ORDER.DAT locked");
  EXPECT_NE(ReadFile(Path("LINTEL.ERR")).find("ERROR #  70  AT LINE  101 "), std::string::npos);
}

TEST_F(DoorFiles, ALockNeverReleasedIsARunTimeErrorAfterItsWait) {
  HeldLock held(Path("talvo.usr"));
  ASSERT_TRUE(held.Locked());
  PtySession door = StartDoor();
  EXPECT_EQ(door.WaitExit(20000), 2);
  ExpectTrapped(70, 112, "talvo.usr locked");
}

// Run as root, a link is given to "nobody", a user other than the door's and the directory's
// owner; run as anyone else, the test can only make links of its own, which are followed.
TEST_F(DoorFiles, ASymlinkOwnedByAnotherUserIsNotFollowed) {
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const bool asRoot = geteuid() == 0;
  const std::string victim = "27 bytes that are not ours";
  struct Case {
    const char* what;
    std::vector<std::string> links;
    bool orders;
    int errorLine;  // where the refusal is trapped
  };
  const std::vector<Case> cases = {
      {"talvo.usr", {"talvo.usr"}, false, 111},
      {"talvo.usr and LINTEL.ERR", {"talvo.usr", "LINTEL.ERR"}, false, 0},
      {"ORDER.DAT", {"ORDER.DAT"}, true, 100},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Path("elsewhere"));
    std::filesystem::create_directory(Path("elsewhere"));
    for (const char* name : {"talvo.usr", "LINTEL.ERR", "ORDER.DAT"})
      std::filesystem::remove(Path(name));
    WriteFile(Path("talvo.usr"), AttemptRecord("Maria Lindqvist", 3));
    // A link of one's own must lead somewhere the call can go on from.
    const auto before = [&](const std::string& name) {
      return !asRoot && name == "talvo.usr" ? AttemptRecord("Maria Lindqvist", 3) : victim;
    };
    for (const std::string& name : c.links) {
      const std::string target = Path("elsewhere/" + name);
      WriteFile(target, before(name));
      std::filesystem::remove(Path(name));
      ASSERT_EQ(symlink(target.c_str(), Path(name).c_str()), 0);
      if (asRoot) {
        ASSERT_EQ(lchown(Path(name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      }
    }
    PtySession door = StartDoor();
    if (!asRoot) {
      if (c.orders) {
        PlaceOrder(door);
        Answer(door, "Press <ENTER> to Continue", "\r");
      } else {
        Answer(door, "used up all the attempts", "\r");
        Answer(door, "Please make your selection?", "q\r");
      }
      EXPECT_EQ(door.WaitExit(), 0) << c.what;
      if (c.orders) {
        EXPECT_EQ(ReadFile(Path("elsewhere/ORDER.DAT")), victim + OrderRecord());
      }
      continue;
    }
    if (c.orders)
      PlaceOrder(door);
    EXPECT_EQ(door.WaitExit(10000), 2) << c.what;
    for (const std::string& name : c.links)
      EXPECT_EQ(ReadFile(Path("elsewhere/" + name)), victim) << c.what << ": " << name;
    if (c.errorLine != 0) {
      ExpectTrapped(70, c.errorLine, c.what);
    }
    EXPECT_EQ(door.Output().find("Thank you for your order!"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace talvo::e2e
