#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/door_sys_sample.h"

namespace talvo::e2e {
namespace {

using talvo::testing::DoorSysSampleLines;
using talvo::testing::JoinedLines;

// A user the door runs as where it must meet the permissions a sysop sets: root passes
// every permission check, so a root test run starts the door as nobody.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

// DOOR.SYS as the door writes it back after a call of under a minute or just over one: the
// last-call date with dashes and the minutes left brought up to date.
void ExpectWrittenBack(const std::string& bytes, const std::string& what) {
  std::vector<std::string> lines = DoorSysSampleLines();
  lines[16] = "05-30-26";
  const std::string back45 = JoinedLines(lines, "\r\n");
  lines[18] = "44";
  EXPECT_TRUE(bytes == back45 || bytes == JoinedLines(lines, "\r\n")) << what << ":\n" << bytes;
}

// The door as a Linux BBS runs a native stdio door, "talvo door.cfg /FD", in a directory of
// its own; the drop file is wherever the test puts it.
class DropFileCall : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    // Directories a test closed are opened again so they can go; links are never followed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory_)) {
      if (!entry.is_symlink() && entry.is_directory())
        chmod(entry.path().c_str(), 0700);
    }
    std::filesystem::remove_all(directory_);
  }

  std::string Path(const std::string& name) const { return directory_ + "/" + name; }

  void Configure(const std::string& dropFile) {
    WriteFile(Path("door.cfg"), dropFile + "\nThe Orrery BBS\nErik\nSysop\n");
  }

  PtySession StartDoor() const {
    return PtySession({TALVO_BINARY, Path("door.cfg"), "/FD"}, directory_);
  }

  // The door as an ordinary user: nobody when the test runs as root, else the test's user.
  // The directory and a copy of the program are opened to that user.
  PtySession StartDoorAsUser() {
    chmod(directory_.c_str(), 0777);
    std::filesystem::copy_file(TALVO_BINARY, Path("talvo"));
    chmod(Path("talvo").c_str(), 0755);
    chmod(Path("door.cfg").c_str(), 0644);
    if (geteuid() != 0)
      return PtySession({Path("talvo"), Path("door.cfg"), "/FD"}, directory_);
    return PtySession({"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody),
                       "--regid=" + std::to_string(kNoGroup), "--clear-groups", Path("talvo"),
                       Path("door.cfg"), "/FD"},
                      directory_);
  }

  // Takes the call to its first prompt, then the BBS ends it with SIGTERM; the door writes
  // the drop file back on its way out.
  static int CallEndedBySigterm(PtySession& door) {
    EXPECT_TRUE(door.WaitForText("Press <ENTER> to Continue")) << door.Screen();
    door.Signal(SIGTERM);
    return door.WaitExit(3000);
  }

  std::string directory_;
};

// Synchronet and others keep the node's DOOR.SYS where they like and link it into place:
// the BBS reads its own file back, so that file gets the minutes, and the link stays a link.
TEST_F(DropFileCall, ALinkedDoorSysIsWrittenBackIntoTheFileItNamesWithOwnerAndModeKept) {
  std::filesystem::create_directories(Path("bbs/node1"));
  const std::string real = Path("bbs/node1/DOOR.SYS");
  WriteFile(real, JoinedLines(DoorSysSampleLines(), "\r\n"));
  chmod(real.c_str(), 0640);
  // Root can hand the file to another user, as a BBS running as its own user would have it.
  const uid_t owner = geteuid() == 0 ? kNobody : geteuid();
  const gid_t group = geteuid() == 0 ? kNoGroup : getegid();
  ASSERT_EQ(chown(real.c_str(), owner, group), 0);
  ASSERT_EQ(symlink("bbs/node1/DOOR.SYS", Path("DOOR.SYS").c_str()), 0);
  Configure(Path("DOOR.SYS"));

  PtySession door = StartDoor();
  EXPECT_EQ(CallEndedBySigterm(door), 0);

  EXPECT_TRUE(S_ISLNK(StatusOf(Path("DOOR.SYS")).st_mode)) << "the link was replaced";
  ExpectWrittenBack(ReadFile(real), "the linked file");
  const struct stat status = StatusOf(real);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_uid, owner);
  EXPECT_EQ(status.st_gid, group);
  EXPECT_EQ(std::filesystem::directory_iterator(Path("bbs/node1"))->path().filename(), "DOOR.SYS")
      << "a temporary file was left";
}

// The sysop let the door write the file but not its directory: no temporary file can be made
// beside it, so the file is written over in place, whole.
TEST_F(DropFileCall, ADoorSysInADirectoryTheDoorMayNotWriteIsWrittenInPlace) {
  std::filesystem::create_directories(Path("node1"));
  const std::string dropFile = Path("node1/DOOR.SYS");
  WriteFile(dropFile, JoinedLines(DoorSysSampleLines(), "\r\n") + std::string(300, ' '));
  chmod(dropFile.c_str(), 0666);
  chmod(Path("node1").c_str(), 0555);
  Configure(dropFile);

  PtySession door = StartDoorAsUser();
  EXPECT_EQ(CallEndedBySigterm(door), 0);

  ExpectWrittenBack(ReadFile(dropFile), "written in place");
  EXPECT_EQ(StatusOf(dropFile).st_mode & 07777, 0666u);
  EXPECT_FALSE(std::filesystem::exists(Path("LINTEL.ERR"))) << ReadFile(Path("LINTEL.ERR"));
}

// A write-back that fails is logged where it failed: at the writer (31), not at the reader
// (30) that read the same file at the start.
TEST_F(DropFileCall, AWriteBackThatFailsIsLoggedAtTheWritersLocation) {
  WriteFile(Path("DOOR.SYS"), JoinedLines(DoorSysSampleLines(), "\r\n"));
  Configure(Path("DOOR.SYS"));

  PtySession door = StartDoor();
  ASSERT_TRUE(door.WaitForText("Press <ENTER> to Continue")) << door.Screen();
  // A careless sysop puts a directory where the drop file was.
  std::filesystem::remove(Path("DOOR.SYS"));
  std::filesystem::create_directory(Path("DOOR.SYS"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.WaitExit(10000), 2);

  const std::string log = ReadFile(Path("LINTEL.ERR"));
  EXPECT_TRUE(std::regex_match(log, std::regex("Lintel: ERROR #  \\d+  in Line 31  ON .*\r\n")))
      << log;
}

// What lies at a drop file's or the configuration file's path may be no file a BBS wrote: a
// FIFO, a device, something far larger than any drop file. The door neither waits on it nor
// reads it without end; it ends at once with error 75 (Path/File access error) in LINTEL.ERR
// at the reader's location, before a byte reaches the caller.
TEST_F(DropFileCall, AFifoADeviceOrAHugeFileInAFilesPlaceEndsTheStartAtOnce) {
  struct Case {
    const char* what;
    const char* name;
    const char* location;
  };
  const std::vector<Case> cases = {
      {"DOOR.SYS a FIFO", "DOOR.SYS", "30"},
      {"DOOR.SYS linked to /dev/zero", "DOOR.SYS", "30"},
      {"DOOR.SYS of 1 MiB", "DOOR.SYS", "30"},
      {"the configuration file a FIFO", "door.cfg", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path("LINTEL.ERR"));
    std::filesystem::remove(Path("DOOR.SYS"));
    std::filesystem::remove(Path("door.cfg"));
    Configure(Path("DOOR.SYS"));
    const std::string what = c.what;
    const std::string path = Path(c.name);
    if (what.find("FIFO") != std::string::npos) {
      std::filesystem::remove(path);
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else if (what.find("/dev/zero") != std::string::npos) {
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
    } else {
      WriteFile(path, JoinedLines(DoorSysSampleLines(), "\r\n") + std::string(1 << 20, 'x'));
    }

    const auto started = std::chrono::steady_clock::now();
    PtySession door = StartDoor();
    EXPECT_EQ(door.WaitExit(10000), 2);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    RecordProperty(std::string("ms_to_end ") + c.what, static_cast<int>(took.count()));
    EXPECT_EQ(door.Output(), "");
    const std::string log = ReadFile(Path("LINTEL.ERR"));
    EXPECT_TRUE(std::regex_match(
        log, std::regex(std::string("Lintel: ERROR #  75  in Line ") + c.location + "  ON .*\r\n")))
        << log;
  }
}

}  // namespace
}  // namespace talvo::e2e
