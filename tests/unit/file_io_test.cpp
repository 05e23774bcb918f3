#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frame/binary_record_file.h"
#include "platform/call_end.h"
#include "support/call_end_helpers.h"

namespace talvo::testing {
namespace {

class FileIoTest : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& bytes, mode_t mode) {
    std::ofstream(name, std::ios::binary) << bytes;
    chmod(name.c_str(), mode);
  }
  static mode_t ModeOf(const std::string& name) {
    struct stat status {};
    stat(name.c_str(), &status);
    return status.st_mode & 07777;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.push_back(entry.path().filename().string());
    return names;
  }

  ScratchDirectory scratch;
};

TEST_F(FileIoTest, ReadsEveryByteAndAMissingFileIsError53AtTheLocation) {
  const std::string bytes("COM1:\r\n\0\x1a\xff", 10);
  Write("DOOR.SYS", bytes, 0644);
  EXPECT_EQ(ReadWholeFile("DOOR.SYS", 30), bytes);
  try {
    ReadWholeFile("MISSING.SYS", 30);
    ADD_FAILURE() << "read a missing file";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 53);
    EXPECT_EQ(error.line, 30);
  }
}

TEST_F(FileIoTest, ReplaceKeepsTheOldModeAndLeavesNoTemporaryFile) {
  Write("DOOR.SYS", std::string(5000, 'x'), 0640);
  ReplaceFile("DOOR.SYS", "COM0:\r\n", 30);
  EXPECT_EQ(FileBytes("DOOR.SYS"), "COM0:\r\n");
  EXPECT_EQ(ModeOf("DOOR.SYS"), 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"DOOR.SYS"});

  std::filesystem::create_directory("node1");
  ReplaceFile("node1/door.sys", "new\r\n", 30);
  EXPECT_EQ(FileBytes("node1/door.sys"), "new\r\n");
  EXPECT_EQ(ModeOf("node1/door.sys"), 0644u);
}

TEST_F(FileIoTest, AReplaceThatCannotWriteLeavesTheOldFileWhole) {
  const std::string old = "COM1:\r\n38400\r\n";
  Write("DOOR.SYS", old, 0600);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file-size limit stands in for a full disk: the write fails part way.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      ReplaceFile("DOOR.SYS", std::string(1000, 'y'), 30);
    } catch (const RunTimeError& error) {
      _exit(error.line == 30 && error.number != 0 ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error raised, 2: wrong location";
  EXPECT_EQ(FileBytes("DOOR.SYS"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"DOOR.SYS"});
}

TEST_F(FileIoTest, AReplaceInAMissingDirectoryIsAnError) {
  try {
    ReplaceFile("nowhere/DOOR.SYS", "x", 30);
    ADD_FAILURE() << "wrote into a missing directory";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 53);
    EXPECT_EQ(error.line, 30);
  }
}

// The error number a read raises, found in a child process so that a read that would wait
// for ever fails the test instead of hanging it: -1 when it raised nothing, -2 when it was
// still waiting after 3 seconds.
int ErrorOfRead(const std::function<void()>& read) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      read();
    } catch (const RunTimeError& error) {
      _exit(error.number);
    } catch (...) {
      // Anything else (bad_alloc from a read without end) must not go on as a second test.
      _exit(255);
    }
    _exit(255);
  }
  for (int waited = 0; waited < 300; ++waited) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -2;
}

TEST_F(FileIoTest, OnlyARegularFileOfAtMost64KiBIsReadWholeAndNothingIsWaitedOn) {
  Write("EXACT.SYS", std::string(kLargestFileReadWhole, 'x'), 0644);
  EXPECT_EQ(ReadWholeFile("EXACT.SYS", 30).size(), kLargestFileReadWhole);
  Write("LARGER.SYS", std::string(kLargestFileReadWhole + 1, 'x'), 0644);
  ASSERT_EQ(mkfifo("FIFO.SYS", 0644), 0);
  std::filesystem::create_directory("DIR.SYS");
  for (const char* path : {"LARGER.SYS", "FIFO.SYS", "/dev/zero", "DIR.SYS"})
    EXPECT_EQ(ErrorOfRead([path] { ReadWholeFile(path, 30); }), 75) << path;
}

// A record file is not read whole, so it has no length limit; but a FIFO in its place is
// refused, not waited on, for reading and for writing alike.
TEST_F(FileIoTest, ARecordFileThatIsAFifoIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("USERS", 0644), 0);
  EXPECT_EQ(ErrorOfRead([] { ReadRecord("USERS", 1, 400, 52); }), 75);
  // Writing to a FIFO no one reads fails to open at once (68, Device unavailable); with a
  // reader there it is still no record file.
  EXPECT_EQ(ErrorOfRead([] { WriteInPlace("USERS", 0, "x", 56); }), 68);
  const int reader = open("USERS", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ErrorOfRead([] { WriteInPlace("USERS", 0, "x", 56); }), 75);
  close(reader);
}

}  // namespace
}  // namespace talvo::testing
