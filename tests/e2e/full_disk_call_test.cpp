#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "e2e/door_directory.h"
#include "e2e/pty_session.h"

namespace talvo::e2e {
namespace {

// Everything written to a pipe's far end until every writer has closed it.
std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

// A disk with no room left for the door's files, made without root: a file-size limit of 0
// with SIGXFSZ ignored turns every write into a file into an error (EFBIG), as a full disk
// turns it into ENOSPC. The door's standard error goes to a pipe, as a BBS logs it.
TEST(FullDisk, TheErrorLineReachesTheBbsLogAndNoEmptyErrorFileIsLeft) {
  const struct {
    const char* what;
    std::string errorsBefore;
  } cases[] = {
      {"no LINTEL.ERR yet", ""},
      {"an earlier error logged", "Lintel: ERROR #  53  in Line 30  ON 06-15-2026 AT 14:02:11\r\n"},
  };
  for (const auto& c : cases) {
    DoorDirectory directory;
    if (!c.errorsBefore.empty())
      directory.Write("LINTEL.ERR", c.errorsBefore);
    const std::string dropFile = directory.Read("DOOR.SYS");
    int errors[2];
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(errors[1], F_SETFD, 0), 0);
    std::vector<std::string> command = {
        "/bin/sh", "-c",
        "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\" 2>/dev/fd/" + std::to_string(errors[1])};
    for (const std::string& word : directory.DoorCommand()) command.push_back(word);

    PtySession door(command, directory.Path());
    close(errors[1]);
    // The first write fails (the caller's attempt count, once the probe is answered): the
    // error trap's banner on the sysop's screen, its two-second pause, the end.
    EXPECT_EQ(door.WaitExit(10000), 2) << c.what;

    const std::string logged = ReadToEnd(errors[0]);
    close(errors[0]);
    const std::regex line(
        "Lintel: ERROR #  61  in Line \\d+  ON \\d\\d-\\d\\d-\\d{4} AT \\d\\d:\\d\\d:\\d\\d\n");
    EXPECT_TRUE(std::regex_match(logged, line)) << c.what << ": " << logged;
    if (c.errorsBefore.empty())
      EXPECT_FALSE(directory.Has("LINTEL.ERR")) << c.what;
    else
      EXPECT_EQ(directory.Read("LINTEL.ERR"), c.errorsBefore) << c.what;
    EXPECT_EQ(directory.Read("DOOR.SYS"), dropFile) << c.what;
    EXPECT_EQ(door.Output().find("ERROR"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace talvo::e2e
