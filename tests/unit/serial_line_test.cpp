/*
 * Tests the serial line classes against real descriptor pairs made by Connection. StdioLine runs
 * over pipes, sockets and pseudo-terminals, DeviceLine and SerialLine open a device path taken
 * from TALVO_COMDEV or the port number, and SerialLine also runs in FOSSIL mode on standard input
 * and output. The tests cover byte transparency, the signature OpenPort answers, terminal modes
 * while open and after closing, carrier loss reported as a single event, purging, large sends and
 * behaviour with no port. Two helper classes scope process state: SigpipeHeld blocks SIGPIPE and
 * ComDeviceNamed sets the device variable, and each undoes its change on destruction.
 */
#include "serial/serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/call_end.h"
#include "serial/device_line.h"
#include "serial/line_signals.h"
#include "serial/stdio_line.h"
#include "serial/terminal_hold.h"
#include "support/line_connections.h"

namespace talvo::testing {
namespace {

// Every byte value, repeated: bytes of the caller's line pass unchanged, CR, NUL, XOFF and
// Ctrl-C included.
std::string EveryByte(int repeats) {
  // Appends repeats copies of bytes 0 to 255 in order, so the result is 256 * repeats bytes long.
  std::string bytes;
  for (int r = 0; r < repeats; ++r) {
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  return bytes;
}

// More than the line's own receive buffer where the kernel holds it; a terminal's input
// queue is smaller, so it gets one round.
std::string PayloadFor(ConnectionKind kind) {
  // A terminal gets 256 bytes, while pipes and sockets get 40 * 256 = 10240.
  return EveryByte(kind == ConnectionKind::kTerminal ? 1 : 40);
}

// SIGPIPE held back for the scope, so a send that raises it shows up as pending instead of
// ending the test program.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    // Blocking keeps a raised SIGPIPE pending on this thread, where Raised can see it, instead of
    // delivering it; the old mask is saved so it can be put back.
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before_);
  }
  ~SigpipeHeld() {
    // A pending SIGPIPE is taken with a zero-timeout wait before the mask is restored, because
    // unblocking would otherwise deliver it, and the default action for SIGPIPE ends the process.
    if (Raised()) {
      sigset_t pipeOnly;
      sigemptyset(&pipeOnly);
      sigaddset(&pipeOnly, SIGPIPE);
      const timespec now{};
      sigtimedwait(&pipeOnly, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  bool Raised() const {
    sigset_t pending;
    sigpending(&pending);
    // sigismember returns 1 only when SIGPIPE is in the pending set.
    return sigismember(&pending, SIGPIPE) == 1;
  }

 private:
  sigset_t before_;
};

class ComDeviceNamed {
 public:
  // Sets TALVO_COMDEV for the object's lifetime, and the destructor removes the variable.
  explicit ComDeviceNamed(const std::string& path) { setenv("TALVO_COMDEV", path.c_str(), 1); }
  ~ComDeviceNamed() { unsetenv("TALVO_COMDEV"); }
};

TEST(SerialLineStdio, BytesCrossBothWaysUnchanged) {
  for (ConnectionKind kind : kAllConnectionKinds) {
    SCOPED_TRACE(NameOf(kind));
    Connection connection(kind);
    StdioLine line(connection.LineIn(), connection.LineOut());
    // Opening a usable descriptor pair answers Line::kFossilSignature; these tests treat 0 as a
    // failure to open.
    ASSERT_EQ(line.OpenPort(1, 0, true), Line::kFossilSignature);
    const std::string payload = PayloadFor(kind);

    connection.PeerWrites(payload);
    EXPECT_EQ(LineReceives(line, payload.size()), payload);
    // Once every byte is read, no further byte waits and ReadChar returns 0 for an empty line.
    EXPECT_FALSE(line.CharWaiting());
    EXPECT_EQ(line.ReadChar(), 0);

    line.SendString(payload);
    EXPECT_EQ(connection.PeerReads(payload.size()), payload);
    EXPECT_FALSE(line.CarrierLost());
    EXPECT_FALSE(line.TakeCarrierEvent());
    // A stdio line reports no modem lines for any of the connection kinds tried.
    EXPECT_FALSE(line.HasModemLines());
  }
}

TEST(SerialLineStdio, AnswersTheSignatureOnlyForDescriptorsItCanUse) {
  Connection connection(ConnectionKind::kPipes);
  // closedFd holds a descriptor number that is no longer open.
  const int closedFd = open("/dev/null", O_RDONLY);
  close(closedFd);
  const int inputOnly = connection.LineIn();
  const int outputOnly = connection.LineOut();
  struct Case {
    const char* what;
    int in;
    int out;
    int answer;
  };
  // The input end is open only for reading and the output end only for writing, so either end used
  // in the other's role makes the pair unusable.
  const Case cases[] = {
      {"usable", inputOnly, outputOnly, Line::kFossilSignature},
      {"input closed", closedFd, outputOnly, 0},
      {"output closed", inputOnly, closedFd, 0},
      {"input open only for writing", outputOnly, outputOnly, 0},
      {"output open only for reading", inputOnly, inputOnly, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StdioLine line(c.in, c.out);
    EXPECT_EQ(line.OpenPort(1, 0, true), c.answer);
    // PollFd gives the input descriptor only after a successful open, and -1 otherwise.
    EXPECT_EQ(line.PollFd(), c.answer == 0 ? -1 : c.in);
  }
}

TEST(SerialLineStdio, LineThatDidNotOpenActsAsNoPort) {
  StdioLine line(-1, -1);
  // With descriptors of -1, OpenPort answers 0 and every later call does nothing, reporting no
  // input and no carrier change.
  ASSERT_EQ(line.OpenPort(1, 0, true), 0);
  line.SendString("nothing goes anywhere");
  EXPECT_FALSE(line.CarrierLost());
  EXPECT_FALSE(line.CharWaiting());
  EXPECT_FALSE(line.TakeCarrierEvent());
  EXPECT_EQ(line.ReadChar(), 0);
}

TEST(SerialLineStdio, TerminalIsRawWhileOpenAndAsFoundAfterEveryWayOut) {
  Connection connection(ConnectionKind::kTerminal);
  // The terminal's modes as found, canonical with echo, are the reference that each way of closing
  // must return to.
  const termios found = ModesOf(connection.LineIn());
  ASSERT_TRUE(found.c_lflag & ICANON);
  ASSERT_TRUE(found.c_lflag & ECHO);

  {
    StdioLine line(connection.LineIn(), connection.LineOut());
    ASSERT_EQ(line.OpenPort(1, 0, true), Line::kFossilSignature);
    const termios open = ModesOf(connection.LineIn());
    EXPECT_FALSE(open.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_FALSE(open.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON));
    EXPECT_FALSE(open.c_oflag & OPOST);
    EXPECT_EQ(open.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
    // Raw mode keeps the terminal's baud rate.
    EXPECT_EQ(open.c_cflag & CBAUD, found.c_cflag & CBAUD);

    line.ClosePort();
    EXPECT_TRUE(SameModes(ModesOf(connection.LineIn()), found)) << "ClosePort";

    line.OpenPort(1, 0, true);
    // RestoreLineTerminals is checked while the port is open, without a ClosePort first.
    RestoreLineTerminals();
    EXPECT_TRUE(SameModes(ModesOf(connection.LineIn()), found)) << "the emergency restore";

    // The port is left open here, so the StdioLine destructor at the end of the block is what
    // restores the modes.
    line.OpenPort(1, 0, true);
  }
  EXPECT_TRUE(SameModes(ModesOf(connection.LineIn()), found)) << "the line's end";
}

TEST(SerialLineStdio, PortRefreshKeepsBytesNotYetRead) {
  Connection connection(ConnectionKind::kSocket);
  StdioLine line(connection.LineIn(), connection.LineOut());
  line.OpenPort(1, 0, true);
  connection.PeerWrites("ab");
  AwaitKernelBytes(connection.LineIn(), 2);
  ASSERT_TRUE(line.CharWaiting());

  // Closing and reopening must not discard input: while closed, the line reads nothing and PollFd
  // is -1, yet the reopened line still yields "ab".
  line.ClosePort();
  EXPECT_EQ(line.ReadChar(), 0) << "a closed port receives nothing";
  EXPECT_EQ(line.PollFd(), -1);
  line.OpenPort(1, 0, true);
  EXPECT_EQ(LineReceives(line, 2), "ab");
}

TEST(SerialLineStdio, PeerGoneLosesTheCarrierWithOneEventAndKeepsReceivedBytes) {
  for (ConnectionKind kind : kAllConnectionKinds) {
    SCOPED_TRACE(NameOf(kind));
    Connection connection(kind);
    StdioLine line(connection.LineIn(), connection.LineOut());
    line.OpenPort(1, 0, true);
    connection.PeerWrites("hi");
    // A terminal drops its unread input when it hangs up; sockets and pipes keep it.
    if (kind == ConnectionKind::kTerminal) {
      AwaitKernelBytes(connection.LineIn(), 2);
      // The check makes the line take in "hi" before the hang-up, and the reads of 'h' and 'i'
      // below depend on that.
      ASSERT_TRUE(line.CharWaiting());
    }
    connection.ClosePeer();

    EXPECT_TRUE(line.CarrierLost());
    EXPECT_FALSE(line.TakeCarrierEvent()) << "CarrierLost raises nothing";
    EXPECT_FALSE(line.CharWaiting());
    // The event is raised by the CharWaiting check in between, and CharWaiting is false after the
    // loss even though 'h' and 'i' are still buffered.
    EXPECT_TRUE(line.TakeCarrierEvent());
    EXPECT_FALSE(line.CharWaiting());
    line.SendString("gone");
    EXPECT_FALSE(line.TakeCarrierEvent()) << "the event comes once";
    // Bytes already buffered still come out after the carrier is gone.
    EXPECT_EQ(line.ReadChar(), 'h');
    EXPECT_EQ(line.ReadChar(), 'i');
    EXPECT_EQ(line.ReadChar(), 0);
    EXPECT_TRUE(line.CarrierLost());
  }
}

TEST(SerialLineStdio, SendToAPeerThatIsGoneRaisesTheEventAndNoSigpipe) {
  for (ConnectionKind kind : kAllConnectionKinds) {
    SCOPED_TRACE(NameOf(kind));
    Connection connection(kind);
    StdioLine line(connection.LineIn(), connection.LineOut());
    line.OpenPort(1, 0, true);
    connection.ClosePeer();
    // SIGPIPE is held only from this point, so any SIGPIPE the send raises stays pending for
    // Raised to see.
    SigpipeHeld held;

    line.SendString("Thank you for calling\r\n");

    EXPECT_TRUE(line.TakeCarrierEvent());
    EXPECT_TRUE(line.CarrierLost());
    // The send must report the lost peer through the carrier event rather than by raising SIGPIPE.
    EXPECT_FALSE(held.Raised());
  }
}

TEST(SerialLineStdio, LargeSendArrivesWholeWhileThePeerReadsSlowerThanTheLineWrites) {
  Connection connection(ConnectionKind::kSocket);
  StdioLine line(connection.LineIn(), connection.LineOut());
  line.OpenPort(1, 0, true);
  const std::string payload = EveryByte(4096);  // 1 MiB, far beyond the socket's buffer
  std::string received;
  // The peer reads in another thread, so SendString has to keep writing as the socket buffer
  // drains; the payload is 4096 * 256 bytes.
  std::thread caller([&] { received = connection.PeerReads(payload.size()); });

  line.SendString(payload);
  caller.join();

  EXPECT_EQ(received.size(), payload.size());
  // Comparing under EXPECT_TRUE reports a mismatch without printing both payloads.
  EXPECT_TRUE(received == payload);
  EXPECT_FALSE(line.TakeCarrierEvent());
}

TEST(SerialLineStdio, PurgeInputDropsEveryByteReceivedSoFar) {
  for (ConnectionKind kind : kAllConnectionKinds) {
    SCOPED_TRACE(NameOf(kind));
    Connection connection(kind);
    StdioLine line(connection.LineIn(), connection.LineOut());
    line.OpenPort(1, 0, true);
    connection.PeerWrites("abc");
    AwaitKernelBytes(connection.LineIn(), 3);
    // The check makes the line take in "abc" before "def" is written, so the purge must drop bytes
    // both from the line's own buffer and from the kernel.
    ASSERT_TRUE(line.CharWaiting());
    connection.PeerWrites("def");  // still in the kernel
    AwaitKernelBytes(connection.LineIn(), 3);

    line.PurgeInput();

    EXPECT_FALSE(line.CharWaiting());
    EXPECT_EQ(line.ReadChar(), 0);
    connection.PeerWrites("g");
    // Bytes that arrive after the purge are received normally.
    EXPECT_EQ(LineReceives(line, 1), "g");
    EXPECT_EQ(line.ReadChar(), 0);
    EXPECT_FALSE(line.CarrierLost());
  }
}

TEST(SerialLineStdio, CloseConnectionEndsASocketThatTheBbsStillHolds) {
  Connection connection(ConnectionKind::kSocket);
  // The duplicate keeps the socket open in this process. The peer therefore sees end of file only
  // if CloseConnection ends the connection itself, not just the line's own descriptor.
  const int bbsCopy = dup(connection.LineIn());
  StdioLine line(connection.LineIn(), connection.LineOut());
  line.OpenPort(1, 0, true);

  line.CloseConnection();

  char byte = 0;
  EXPECT_EQ(read(connection.PeerIn(), &byte, 1), 0) << "the caller sees the end of the call";
  EXPECT_EQ(line.PollFd(), -1);
  close(bbsCopy);
}

TEST(SerialLineDevice, PathIsTheComPortsTtySUnlessTheEnvironmentNamesOne) {
  unsetenv("TALVO_COMDEV");
  // Port n maps to /dev/ttyS(n - 1) when TALVO_COMDEV is unset.
  EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(4), "/dev/ttyS3");
  EXPECT_EQ(SerialDevicePath(15), "/dev/ttyS14");
  {
    ComDeviceNamed named("/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePath(2), "/dev/ttyUSB0");
  }
  {
    ComDeviceNamed empty("");
    // An empty TALVO_COMDEV is ignored, and the port number decides the path.
    EXPECT_EQ(SerialDevicePath(2), "/dev/ttyS1");
  }
}

TEST(SerialLineDevice, PseudoTerminalHasNoModemLinesAndCarriesBytesWithTheHandshakeOn) {
  Connection connection(ConnectionKind::kTerminal);
  ComDeviceNamed named(ttyname(connection.LineIn()));
  termios found = ModesOf(connection.LineIn());
  // HUPCL and CLOCAL are set beforehand so the test can see OpenPort clear both.
  found.c_cflag |= HUPCL | CLOCAL;
  ASSERT_EQ(tcsetattr(connection.LineIn(), TCSANOW, &found), 0);
  found = ModesOf(connection.LineIn());

  SerialLine line;
  // With the FOSSIL flag false, the device line answers 0 rather than the signature.
  EXPECT_EQ(line.OpenPort(2, 0, false), 0);
  EXPECT_FALSE(line.HasModemLines());
  const termios open = ModesOf(connection.LineIn());
  EXPECT_TRUE(open.c_cflag & CRTSCTS);
  EXPECT_TRUE(open.c_cflag & CREAD);
  EXPECT_FALSE(open.c_cflag & (CLOCAL | HUPCL));
  EXPECT_TRUE(open.c_iflag & IXON);
  EXPECT_TRUE(open.c_iflag & IXOFF);
  EXPECT_FALSE(open.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(open.c_oflag & OPOST);

  // With XON/XOFF on, those two bytes are flow control, so they are left out here.
  std::string payload;
  for (char c : EveryByte(1)) {
    if (c != '\x11' && c != '\x13')
      payload += c;
  }
  connection.PeerWrites(payload);
  // The 254-byte payload goes both ways with hardware and software flow control on; dropping and
  // raising DTR in between must not disturb it.
  EXPECT_EQ(LineReceives(line, payload.size()), payload);
  line.SetDtr(false);
  line.SetDtr(true);
  line.SendString(payload);
  EXPECT_EQ(connection.PeerReads(payload.size()), payload);
  EXPECT_FALSE(line.CarrierLost());

  line.ClosePort();
  termios expected = found;
  expected.c_cflag &= ~HUPCL;  // so the last close never hangs up the modem
  // ClosePort restores everything else in the modes as found, CLOCAL included.
  EXPECT_TRUE(SameModes(ModesOf(connection.LineIn()), expected));
}

TEST(SerialLineDevice, HangUpOfThePeerIsALostCarrier) {
  Connection connection(ConnectionKind::kTerminal);
  // DeviceLine is given the pseudo-terminal's path directly, without the environment variable.
  DeviceLine line(ttyname(connection.LineIn()));
  line.OpenPort(1, 0, false);
  // Closing the peer end hangs up the pseudo-terminal, which the line must report as carrier lost
  // with one event.
  connection.ClosePeer();

  EXPECT_TRUE(line.CarrierLost());
  EXPECT_FALSE(line.CharWaiting());
  EXPECT_TRUE(line.TakeCarrierEvent());
}

TEST(SerialLineDevice, DeviceThatCannotBeOpenedIsARunTimeErrorAndLeavesNoPortOpen) {
  ComDeviceNamed named("/nonexistent/ttyS0");
  SerialLine line;
  try {
    line.OpenPort(1, 0, false);
    ADD_FAILURE() << "no error raised";
  } catch (const RunTimeError& error) {
    // The failure arrives as a RunTimeError carrying number 53 and DeviceLine::kOpenErrorLocation,
    // and the port stays closed afterwards.
    EXPECT_EQ(error.number, 53);
    EXPECT_EQ(error.line, DeviceLine::kOpenErrorLocation);
  }
  EXPECT_FALSE(line.CarrierLost());
  EXPECT_EQ(line.PollFd(), -1);
  // Sending with no port open must simply return.
  line.SendString("nothing");
}

TEST(SerialLine, BeforeOpenPortAndOnPortZeroItIsNoLine) {
  SerialLine line;
  // The second pass repeats the checks after OpenPort(0, ...) answered 0 in the first, so port 0
  // behaves like no port at all.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "before OpenPort" : "port 0");
    EXPECT_FALSE(line.CarrierLost());
    EXPECT_FALSE(line.CharWaiting());
    EXPECT_EQ(line.ReadChar(), 0);
    EXPECT_EQ(line.PollFd(), -1);
    EXPECT_FALSE(line.HasModemLines());
    EXPECT_FALSE(line.TakeCarrierEvent());
    line.SendString("nothing");
    EXPECT_EQ(line.OpenPort(0, 0, true), 0);
  }
}

// In a child whose standard input and output are one end of a socket: the line main creates
// answers the signature in FOSSIL mode and echoes one byte.
TEST(SerialLine, FossilModeIsTheConnectionOnStandardInputAndOutput) {
  Connection connection(ConnectionKind::kSocket);
  // The line is built in a child process because it must find the socket on that process's own
  // standard input and output.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // dup2 puts the socket end on descriptors 0 and 1 before SerialLine is created.
    dup2(connection.LineIn(), STDIN_FILENO);
    dup2(connection.LineOut(), STDOUT_FILENO);
    SerialLine line;
    const int answer = line.OpenPort(1, 0, true);
    // "1954" tells the parent that the signature came back, and any other answer sends "none".
    line.SendString(answer == Line::kFossilSignature ? "1954" : "none");
    AwaitInput(line);
    line.SendString(std::string(1, static_cast<char>(line.ReadChar())));
    line.ClosePort();
    // _exit ends the child without running exit handlers or the test framework's teardown in the
    // copied process.
    _exit(0);
  }
  EXPECT_EQ(connection.PeerReads(4), "1954");
  connection.PeerWrites("Q");
  EXPECT_EQ(connection.PeerReads(1), "Q");
  int status = 0;
  // Waiting reaps the child, and the status check confirms that it reached _exit(0).
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace talvo::testing
