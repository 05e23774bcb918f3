/*
 * Exercises waits for record locks, whole-file locks held by another process, and opening through
 * symbolic links only when each link's owner is allowed. LockingProcess forks a child that takes
 * the lock and keeps it until the object is destroyed. The tests in between therefore see a lock
 * held by a different process, which fcntl locks taken in the same process could not give.
 */
#include "platform/locked_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "frame/binary_record_file.h"
#include "platform/call_end.h"
#include "platform/owned_link_open.h"
#include "serial/line_signals.h"
#include "support/call_end_helpers.h"
#include "support/saved_signals.h"

namespace talvo::testing {
namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Another process holding an exclusive lock on a whole file until it goes out of scope.
class LockingProcess {
 public:
  // Two pipes link the processes: the child sends one byte on ready to say whether it got the
  // lock, then blocks reading release. If a pipe cannot be made, no child starts and Locked()
  // stays false.
  explicit LockingProcess(const std::string& path) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0)
      return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release[1]);
      const int fd = open(path.c_str(), O_RDWR);
      // Zero l_start and l_len counted from SEEK_SET cover the whole file.
      struct flock region {};
      region.l_type = F_WRLCK;
      region.l_whence = SEEK_SET;
      // F_SETLK does not wait, so a lock held elsewhere is reported as 'n' at once.
      const char locked = fd >= 0 && fcntl(fd, F_SETLK, &region) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &locked, 1);
      char byte;
      (void)!read(release[0], &byte, 1);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char locked = 'n';
    // If the child dies before writing, the read sees end of file, because the parent already
    // closed its write end, and locked_ stays false.
    locked_ = read(ready[0], &locked, 1) == 1 && locked == 'y';
    close(ready[0]);
  }
  // Closing release gives the child end of file, so it exits and its lock goes with it; waitpid
  // then reaps it.
  ~LockingProcess() {
    close(release_);
    if (child_ > 0)
      waitpid(child_, nullptr, 0);
  }
  LockingProcess(const LockingProcess&) = delete;
  LockingProcess& operator=(const LockingProcess&) = delete;
  bool Locked() const { return locked_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// The signal has already been noted when the write starts, so the locked record must be given up
// at once as run-time error 70 instead of waiting for the lock.
TEST(UsersRecordLock, ASignalEndsTheWaitAtOnceAsARunTimeError) {
  ScratchDirectory directory;
  SavedSignalHandlers savedHandlers;
  InstallLineSignalHandlers();
  Write("USERS", std::string(400, 'u'));
  LockingProcess other("USERS");
  ASSERT_TRUE(other.Locked());
  for (int signalNumber : {SIGTERM, SIGHUP}) {
    ResetLineSignals();
    ASSERT_EQ(raise(signalNumber), 0);
    const auto start = std::chrono::steady_clock::now();
    int number = 0;
    try {
      WriteInPlace("USERS", 10, "ab", 36);
    } catch (const RunTimeError& error) {
      number = error.number;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(number, 70) << signalNumber;
    EXPECT_LT(took, std::chrono::seconds(1)) << signalNumber;
  }
  EXPECT_EQ(directory.Read("USERS"), std::string(400, 'u'));
}

TEST(LockFileRange, ALockHeldElsewhereIsWaitedForOnlyAsLongAsTheWaitAllows) {
  ScratchDirectory directory;
  Write("talvo.usr", "");
  LockingProcess other("talvo.usr");
  ASSERT_TRUE(other.Locked());
  const int fd = open("talvo.usr", O_RDWR);
  LockWait wait;
  wait.timeoutMs = 300;
  EXPECT_EQ(LockFileRange(fd, 0, 0, wait), LockResult::kTimedOut);
  int asked = 0;
  // Answers false on the first call and true on the second, so LockFileRange must ask again while
  // waiting and return kStopped rather than kTimedOut.
  wait.stop = [&asked] { return ++asked == 2; };
  EXPECT_EQ(LockFileRange(fd, 0, 0, wait), LockResult::kStopped);
  close(fd);
}

// Whose link the door follows: its own, or one owned by the owner of the link's directory.
// Links of other users can only be made by root.
TEST(OpenRefusingForeignLinks, FollowsOnlyLinksOfTheDoorOrOfTheDirectorysOwner) {
  ScratchDirectory directory;
  const bool asRoot = geteuid() == 0;
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t me = geteuid();
  const uid_t other = nobody->pw_uid;
  struct Case {
    const char* what;
    uid_t directoryOwner;
    std::vector<uid_t> chain;  // owners of the links, first to last
    bool followed;
  };
  std::vector<Case> cases = {
      {"own link", me, {me}, true},
      {"chain of own links", me, {me, me}, true},
  };
  // Giving a directory or link to another user needs root; without it only the own-link cases run.
  if (asRoot) {
    cases.push_back({"another user's link", me, {other}, false});
    cases.push_back({"the directory owner's link", other, {other}, true});
    cases.push_back({"own link to another user's link", me, {me, other}, false});
  }
  for (const Case& c : cases) {
    std::filesystem::remove_all("links");
    ASSERT_TRUE(std::filesystem::create_directory("links"));
    ASSERT_EQ(chown("links", c.directoryOwner, static_cast<gid_t>(-1)), 0) << c.what;
    Write("target", "kept");
    std::string next = "../target";
    // Built from the last link back: for two links, link1 points at ../target and link0 at link1,
    // so opening link0 walks the whole chain.
    for (size_t i = c.chain.size(); i-- > 0;) {
      const std::string name = "links/link" + std::to_string(i);
      ASSERT_EQ(symlink(next.c_str(), name.c_str()), 0) << c.what;
      ASSERT_EQ(lchown(name.c_str(), c.chain[i], static_cast<gid_t>(-1)), 0) << c.what;
      next = "link" + std::to_string(i);
    }
    const int fd = OpenRefusingForeignLinks("links/link0", O_WRONLY | O_APPEND | O_CREAT, 0600);
    // Saved before write and close can overwrite errno.
    const int err = errno;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, "+", 1), 1);
      close(fd);
    }
    EXPECT_EQ(fd >= 0, c.followed) << c.what;
    if (!c.followed) {
      EXPECT_EQ(err, EACCES) << c.what;
    }
    EXPECT_EQ(directory.Read("target"), c.followed ? "kept+" : "kept") << c.what;
  }
}

}  // namespace
}  // namespace talvo::testing
