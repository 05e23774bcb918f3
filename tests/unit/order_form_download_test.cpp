/*
 * Checks the download of the order form. The door builds DOS-style command strings and shows them;
 * these are translated into argument lists for zip and for the sz, sx and sb transfer programs, or
 * into a file deletion. The tests also cover the quoted log line kept for the sysop and its
 * appending by several processes. They drive the menu dialogue with child programs replaced by a
 * recorder, and check how RunChild handles descriptors, errors and stop requests.
 */
#include "door/order_form_download.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/call_end.h"
#include "platform/child_process.h"
#include "platform/locked_file.h"
#include "serial/stdio_line.h"
#include "support/door_support.h"

namespace talvo::testing {
namespace {

using Argv = std::vector<std::string>;

TEST(Download, CommandLinesAreBuiltAsTheDoorShowsThem) {
  const DownloadCommands port2 = BuildDownloadCommands(2);
  EXPECT_EQ(port2.archive, "pkzip -u orrery orrery.frm");
  EXPECT_EQ(port2.protocolPrefix, "dsz port 2 pB4096 ");
  EXPECT_EQ(port2.cleanUp, "del orrery.zip");
  EXPECT_EQ(BuildDownloadCommands(12).protocolPrefix, "dsz port 12 pB4096 ");
  // The prefix ends in a space, so the command is the prefix followed directly by the key's tail.
  EXPECT_EQ(ProtocolCommand(BuildDownloadCommands(1), 'Z'),
            "dsz port 1 pB4096 ha bo z pb1 sz -r -m orrery.zip");
}

TEST(Download, EachProtocolKeyHasItsTailAndItsTransferProgram) {
  const struct {
    char key;
    const char* tail;
    Argv transfer;
  } cases[] = {
      {'Z', "ha bo z pb1 sz -r -m orrery.zip", {"sz", "-r", "orrery.zip"}},
      {'X', "sx -k orrery.zip", {"sx", "-k", "orrery.zip"}},
      {'Y', "sb -k orrery.zip", {"sb", "-k", "orrery.zip"}},
      {'C', "sx orrery.zip", {"sx", "orrery.zip"}},
      {'G', "sb -g orrery.zip", {"sb", "orrery.zip"}},
      {'A', "", {}},
      {'z', "", {}},
  };
  // Translation keeps only what the transfer programs take: for Z the words ha bo z pb1 and -m are
  // dropped, and for G the -g. 'A' and lowercase 'z' have no tail, so their command is the bare
  // prefix and translates to no program.
  for (const auto& c : cases) {
    EXPECT_EQ(ProtocolTail(c.key), c.tail) << c.key;
    EXPECT_EQ(TranslatedArgv(ProtocolCommand(BuildDownloadCommands(12), c.key)), c.transfer)
        << c.key;
  }
}

TEST(Download, ArchiveAndCleanUpAreCarriedOutByZipAndADeletion) {
  const DownloadCommands commands = BuildDownloadCommands(1);
  EXPECT_EQ(TranslatedArgv(commands.archive), (Argv{"zip", "-u", "orrery", "orrery.frm"}));
  EXPECT_EQ(DeletedFile(commands.cleanUp), "orrery.zip");
  EXPECT_EQ(TranslatedArgv(commands.cleanUp), Argv{});
  // A dsz command whose tail is not one the door builds, here sz without -r, translates to
  // nothing.
  EXPECT_EQ(TranslatedArgv("dsz port 1 pB4096 sz orrery.zip"), Argv{});
  EXPECT_EQ(DeletedFile(commands.archive), "");
}

// Date and time are zero-padded, and the 59 does not round 09:07 up.
TEST(TalvoLog, LineIsQuotedWithTheDateAndTimeOfTheDownload) {
  EXPECT_EQ(DownloadLogLine("Maria Lindqvist", ClockTime{2026, 3, 5, 9, 7, 59, 0}),
            "\"Maria Lindqvist, on 03-05-2026, at 09:07, Downloaded the orrery.zip file.\"\r\n");
}

// ESC, BEL, DEL and the bytes 0xC2 and 0x85 each become one question mark. The printable parts of
// the escape sequences stay, and 0x94 passes unchanged.
TEST(TalvoLog, TerminalControlsInTheNameBecomeQuestionMarksAndCp437LettersStay) {
  EXPECT_EQ(DownloadLogLine("Ann\x1b]0;X\x07\x1b[2J\x7f\xc2\x85 \x94"
                            "berg",
                            ClockTime{2026, 3, 5, 9, 7, 59, 0}),
            "\"Ann?]0;X??[2J??? \x94"
            "berg, on 03-05-2026, at 09:07, Downloaded the orrery.zip file.\"\r\n");
}

TEST(TalvoLog, NodesAppendingAtOnceWriteWholeLines) {
  ScratchDirectory directory;
  const std::string line = DownloadLogLine(std::string(3000, 'n'), ClockTime{});
  std::vector<pid_t> children;
  for (int node = 0; node < 8; ++node) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int call = 0; call < 20; ++call) AppendRecord(kDownloadLogName, line);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  std::string expected;
  for (int n = 0; n < 160; ++n) expected += line;
  EXPECT_TRUE(directory.Read(kDownloadLogName) == expected);
  struct stat info {};
  ASSERT_EQ(stat(kDownloadLogName, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A download driven through the menu on a plain remote line, with the outside programs
// replaced by a recorder.
struct DownloadDialogue : ::testing::Test, PlainRemoteCall {
  struct Run {
    Argv argv;
    ChildStdio stdio;
  };

  // The fake records each run, writes orrery.zip when zip is asked for so the later steps have an
  // archive, and returns exitStatus for every program, zip included.
  DownloadDialogue() {
    call.caller.UserName = "Maria Lindqvist";
    call.caller.ComPort = 1;
    door.runChild = [this](const Argv& argv, const ChildStdio& stdio) {
      runs.push_back({argv, stdio});
      if (argv[0] == "zip")
        std::ofstream("orrery.zip") << "PK";
      return exitStatus;
    };
  }
  // Keys are typed before the door runs, so its prompts read them as the caller's answers.
  int Download(const std::string& keys) {
    line.Type(keys);
    return EndingCode([&] { DownloadOrderForm(door); });
  }

  ScratchDirectory directory;
  Door door{call, FixedDigit(4)};
  std::vector<Run> runs;
  int exitStatus = 0;
};

TEST_F(DownloadDialogue, MenuShowsTheProtocolsAndAskedKeyRunsTheTransfer) {
  EXPECT_EQ(Download("z\r"), 0);
  EXPECT_NE(line.sent.find("Select a protocol to download ORRERY.ZIP\r\n"
                           "You can then mail in your subscription!\r\n\r\n"
                           " (Z)modem\r\n (X)modem-1K\r\n (Y)modem\r\n (C)RC/Xmodem\r\n"
                           " (G)Ymodem-G (Reg. DSZ only)\r\n (A)bort = Quit to BBS\r\n\r\n"
                           " Your Selection? "),
            std::string::npos)
      << line.sent;
  const std::vector<std::string> notices = {
      "Zipping orrery.zip - Please hold on a second...",
      "Starting transfer of orrery.zip",
      "Tranfer completed. Please wait till I tidy up...",
      "Please wait a second.. writing log for Sysop...",
  };
  size_t from = 0;
  // Each notice is searched from where the previous one was found, so they must appear in this
  // order.
  for (const std::string& notice : notices) {
    from = line.sent.find(notice, from);
    EXPECT_NE(from, std::string::npos) << notice;
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].argv, (Argv{"zip", "-u", "orrery", "orrery.frm"}));
  EXPECT_EQ(runs[0].stdio.input, -1);
  EXPECT_EQ(runs[0].stdio.output, -1);
  EXPECT_EQ(runs[1].argv, (Argv{"sz", "-r", "orrery.zip"}));
  EXPECT_FALSE(directory.Has("orrery.zip"));
  // Clean-up removed the archive, and a download writes no order record.
  EXPECT_FALSE(directory.Has("ORDER.DAT"));
  // Logged after the two-second wait.
  EXPECT_EQ(directory.Read(kDownloadLogName),
            "\"Maria Lindqvist, on 06-15-2026, at 12:00, Downloaded the orrery.zip file.\"\r\n");
  EXPECT_EQ(clock.Now().second, 2);
}

// Unlike ProtocolTail, which gives lowercase 'z' no tail, the dialogue takes lowercase keys as
// their protocols.
TEST_F(DownloadDialogue, LowerCaseKeysPickTheirProtocol) {
  const struct {
    const char* key;
    Argv transfer;
  } cases[] = {{"x", {"sx", "-k", "orrery.zip"}},
               {"y", {"sb", "-k", "orrery.zip"}},
               {"c", {"sx", "orrery.zip"}},
               {"g", {"sb", "orrery.zip"}}};
  for (const auto& c : cases) {
    runs.clear();
    EXPECT_EQ(Download(std::string(c.key) + "\r"), 0) << c.key;
    ASSERT_EQ(runs.size(), 2u) << c.key;
    EXPECT_EQ(runs[1].argv, c.transfer) << c.key;
  }
}

TEST_F(DownloadDialogue, AbortOrAnyOtherAnswerEndsWithoutTransferOrLog) {
  // An empty answer, an unknown key and "zz" all count as leaving: only a single protocol letter
  // starts the download.
  for (const char* answer : {"a", "", "Q", "zz"}) {
    EXPECT_EQ(Download(std::string(answer) + "\r"), 0) << answer;
    EXPECT_TRUE(runs.empty()) << answer;
    EXPECT_EQ(door.state.OrderStatus, OrderRecording::kNothingMore);
    EXPECT_FALSE(directory.Has(kDownloadLogName)) << answer;
    EXPECT_EQ(line.sent.find("Zipping"), std::string::npos) << answer;
  }
}

// The transfer program's exit status says whether the caller has the form.
TEST_F(DownloadDialogue, AFailedTransferIsToldTidiedUpAndNotLogged) {
  // 127 is what RunChild gives for a missing program and -1 for a stopped one, and each status
  // counts as a failure here. Because the fake returns the same status for zip, both runs still
  // happen.
  for (int status : {1, 127, -1}) {
    exitStatus = status;
    runs.clear();
    line.sent.clear();
    EXPECT_EQ(Download("C\r"), 0) << status;
    EXPECT_EQ(runs.size(), 2u) << status;
    EXPECT_NE(line.sent.find("Transfer failed - orrery.zip was not sent. Please wait till I tidy "
                             "up...\r\n"),
              std::string::npos)
        << line.sent;
    EXPECT_EQ(line.sent.find("Tranfer completed"), std::string::npos) << status;
    EXPECT_FALSE(directory.Has("orrery.zip")) << status;
    EXPECT_FALSE(directory.Has(kDownloadLogName)) << status;
  }
}

TEST_F(DownloadDialogue, LogThatCannotBeWrittenIsARunTimeError) {
  // A directory in the log's place makes the append fail, which is raised as error 75.
  ASSERT_EQ(mkdir(kDownloadLogName, 0700), 0);
  line.Type("Y\r");
  try {
    DownloadOrderForm(door);
    ADD_FAILURE() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 75);
  }
}

// The transfer program talks to the caller on the line's own descriptors.
TEST(DownloadChild, StdioLineHandsItsDescriptorsToTheTransfer) {
  int in[2];
  int out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  {
    StdioLine line(in[0], out[1]);
    // Before OpenPort the line offers no descriptor to a child; afterwards it offers exactly the
    // ones it was built on.
    EXPECT_EQ(line.ChildInputFd(), -1);
    ASSERT_EQ(line.OpenPort(0, 0, true), Line::kFossilSignature);
    EXPECT_EQ(line.ChildInputFd(), in[0]);
    EXPECT_EQ(line.ChildOutputFd(), out[1]);
  }
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[256];
  // Reads until end of file, so every write end must be closed first or this blocks.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

TEST(DownloadChild, ChildTalksOnTheGivenDescriptorsBlockingWithErrorsKeptAway) {
  int in[2];
  int out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const int flags = fcntl(in[0], F_GETFL);
  // in[0] is made non-blocking to show that the child still gets reads that wait for input; the
  // check at the end shows the parent's descriptor keeps the flag.
  ASSERT_EQ(fcntl(in[0], F_SETFL, flags | O_NONBLOCK), 0);
  // Input that arrives after the child has started: a non-blocking read would fail at once.
  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(write(in[1], "abc", 3), 3);
    close(in[1]);
  });
  int errors[2];
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
  // Standard error points at a pipe during the run; finding it empty shows the child's "oops" does
  // not reach the door's standard error.
  const int ownErrors = dup(2);
  dup2(errors[1], 2);
  const int status = RunChild({"sh", "-c", "cat; echo oops >&2"}, ChildStdio{in[0], out[1]});
  dup2(ownErrors, 2);
  close(ownErrors);
  close(errors[1]);
  caller.join();
  close(out[1]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadAll(out[0]), "abc");
  EXPECT_EQ(ReadAll(errors[0]), "");
  close(errors[0]);
  EXPECT_EQ(fcntl(in[0], F_GETFL) & O_NONBLOCK, O_NONBLOCK);
  close(in[0]);
  close(out[0]);
}

TEST(DownloadChild, MissingProgramIsReportedLikeAFailure) {
  // 127 matches the shell's status for a command not found; other exit codes are passed through.
  EXPECT_EQ(RunChild({"talvo-no-such-program"}, ChildStdio{}), 127);
  EXPECT_EQ(RunChild({"sh", "-c", "exit 3"}, ChildStdio{}), 3);
}

// Written by the stopper thread and read by the stop check during RunChild, so it is atomic.
std::atomic<bool> stopRequested{false};

// A transfer program stuck where SIGTERM does not reach it (here: one that ignores it) must
// not hold the door once the call is to end.
TEST(DownloadChild, AStopEndsTheChildEvenWhenItIgnoresSigterm) {
  for (const char* script : {"exec sleep 30", "trap '' TERM; exec sleep 30"}) {
    stopRequested = false;
    int wake[2];
    ASSERT_EQ(pipe2(wake, O_CLOEXEC), 0);
    // The flag is set before the byte is written, so whatever wakes on wake[0] already finds the
    // stop requested.
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      stopRequested = true;
      EXPECT_EQ(write(wake[1], "", 1), 1);
    });
    const auto start = std::chrono::steady_clock::now();
    const int status = RunChild({"sh", "-c", script}, ChildStdio{},
                                ChildStop{wake[0], [] { return stopRequested.load(); }});
    const auto took = std::chrono::steady_clock::now() - start;
    stopper.join();
    EXPECT_EQ(status, -1) << script;
    // Well under the 30-second sleep, so the child was ended rather than waited for, whether or
    // not it ignores SIGTERM.
    EXPECT_LT(took, std::chrono::seconds(5)) << script;
    close(wake[0]);
    close(wake[1]);
  }
}

}  // namespace
}  // namespace talvo::testing
