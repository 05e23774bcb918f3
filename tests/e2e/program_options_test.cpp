/*
 * Tests the door's command-line handling by running the binary with a single argument. RunWith
 * forks the door with standard input from /dev/null and standard output and error written to files
 * in the parent of the door directory. Keeping those files outside means the door directory stays
 * empty unless the door itself writes there, which DoorDirectoryEmpty checks. With no arguments
 * the door runs on a pty, so its message can be read from the screen while standard error goes to
 * a file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"

namespace talvo::e2e {
namespace {

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the door with one argument in a directory, standard input from /dev/null, standard
// output and error each into a file, and waits for it.
Finished RunWith(const std::string& argument, const std::string& directory) {
  // Both files go in root_, one level above the door directory, so they never count against
  // DoorDirectoryEmpty.
  const std::string out = directory + "/../out.txt";
  const std::string err = directory + "/../err.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    // Any failed setup step in the child exits with 126 and a failed exec with 127, and the test
    // then sees those codes.
    if (chdir(directory.c_str()) != 0 || !freopen("/dev/null", "r", stdin) ||
        !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
      _exit(126);
    execl(TALVO_BINARY, TALVO_BINARY, argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Finished finished;
  int status = 0;
  // exitCode stays -1 when the door was ended by a signal or waitpid failed.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    finished.exitCode = WEXITSTATUS(status);
  finished.out = ReadFile(out);
  finished.err = ReadFile(err);
  return finished;
}

struct ProgramOptions : ::testing::Test {
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    door_ = root_ + "/door";
    std::filesystem::create_directory(door_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  bool DoorDirectoryEmpty() const { return std::filesystem::is_empty(door_); }

  std::string root_;
  std::string door_;
};

TEST_F(ProgramOptions, HelpAndVersionAnswerOnStandardOutputAndTouchNothing) {
  struct Case {
    const char* argument;
    const char* firstLine;
  };
  for (const Case& c : {Case{"--help", "Usage: talvo CONFIG-FILE [/FD] [/n | * | %IRQ%]\n"},
                        Case{"--version", "talvo 5.4\n"}}) {
    const Finished finished = RunWith(c.argument, door_);
    EXPECT_EQ(finished.exitCode, 0) << c.argument;
    // This keeps everything up to and including the first newline; with no newline, npos plus one
    // wraps to 0 and gives an empty string that cannot match.
    EXPECT_EQ(finished.out.substr(0, finished.out.find('\n') + 1), c.firstLine) << c.argument;
    EXPECT_EQ(finished.err, "") << c.argument;
    EXPECT_TRUE(DoorDirectoryEmpty()) << c.argument;
  }
}

TEST_F(ProgramOptions, NoArgumentsShowsTheMessageThenAUsageLineOnStandardError) {
  // The redirect is relative to the working directory door_, so errors land in root_/err.txt; exec
  // makes the door's exit status the shell's.
  PtySession door({"/bin/sh", "-c", std::string("exec ") + TALVO_BINARY + " 2>../err.txt"}, door_);
  EXPECT_TRUE(door.WaitForText("No Configuration file has been specified!"));
  EXPECT_EQ(door.WaitExit(10000), 3);
  const std::string err = ReadFile(root_ + "/err.txt");
  // rfind from position 0 returning 0 is a starts-with test.
  EXPECT_EQ(err.rfind("Usage: talvo CONFIG-FILE", 0), 0u) << err;
  EXPECT_NE(err.find("talvo --help"), std::string::npos) << err;
}

}  // namespace
}  // namespace talvo::e2e
