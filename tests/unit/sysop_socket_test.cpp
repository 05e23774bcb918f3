/*
 * Runs SocketSysopConsole against a real Unix socket in a fresh temporary directory, with Client
 * playing the sysop's end of the framing protocol. OfferForNode creates the node's socket and
 * returns either an empty string or the reason it could not. Present and Bell send to the attached
 * client, and RunShell hands the shell over until a kBack arrives. ReadKey is where the console
 * accepts, reads and drops connections. Serve waits on the console's PollFd and then calls
 * ReadKey. Everything runs on one thread, so whatever a client writes before a console call is
 * what that call finds.
 */
#include "platform/sysop_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sysop_framing.h"

namespace talvo::testing {
namespace {

bool Readable(int fd, int timeoutMs = 1000) {
  struct pollfd watched {
    fd, POLLIN, 0
  };
  // poll counts a descriptor with any returned event, so a hangup also makes this true; a timeout
  // or an error makes it false.
  return poll(&watched, 1, timeoutMs) == 1;
}

// A client end as `talvo --sysop` would hold it, with reads that give up after a second.
class Client {
 public:
  explicit Client(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy is cut short to leave room for the terminating NUL that the zeroed address already
    // holds.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    timeval second{1, 0};
    // The receive timeout makes a read give up with an error after one second, which Receive turns
    // into nothing.
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
  }
  ~Client() { close(fd_); }

  bool connected() const { return connected_; }
  void Send(const std::string& bytes) {
    // MSG_NOSIGNAL makes a send to a closed door fail instead of raising SIGPIPE in the test
    // process.
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // The next message, or nothing when the door closed the connection or sent none.
  std::optional<SysopMessage> Receive() {
    SysopMessage message;
    while (reader_.Next(message) == SysopMessageReader::Result::kNeedMore) {
      char bytes[8192];
      const ssize_t count = read(fd_, bytes, sizeof bytes);
      // Zero means the door closed the connection; a negative count means the timeout or another
      // error.
      if (count <= 0)
        return std::nullopt;
      reader_.Feed(bytes, static_cast<std::size_t>(count));
    }
    return message;
  }
  // True when the door has closed this connection.
  bool Closed() {
    char byte;
    // A waiting data byte makes this false, and that byte is consumed.
    return Readable(fd_) && read(fd_, &byte, 1) == 0;
  }
  bool NothingWaiting() { return !Readable(fd_, 100); }
  // Bytes the door has put on this connection that are not read yet.
  int Unread() const {
    int bytes = 0;
    // FIONREAD reports the bytes queued on the socket that read has not taken yet.
    ioctl(fd_, FIONREAD, &bytes);
    return bytes;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  SysopMessageReader reader_;
};

ScreenImage ImageWith(char first) {
  ScreenImage image;
  // The character sits in the low byte and the attribute in the high byte, which the tests read
  // back with & 0xFF.
  image.cells[0] = static_cast<uint16_t>(0x0700 | static_cast<unsigned char>(first));
  return image;
}

class SysopSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-sysop-XXXXXX";
    // mkdtemp replaces the Xs and creates the directory, so each test gets its own socket path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    path_ = directory_ + "/sysop";
  }
  void TearDown() override { std::system(("rm -rf " + directory_).c_str()); }

  // Lets the console take what is waiting on its socket; the key it hands out, if any.
  static std::string Serve(SocketSysopConsole& console) {
    // The expectation checks that the door would have been woken; an empty key means the turn
    // handled something other than a key.
    EXPECT_TRUE(Readable(console.PollFd()));
    return console.ReadKey();
  }

  std::string directory_;
  std::string path_;
};

TEST_F(SysopSocket, TheSocketIsOwnerOnlyAndGoneAfterTheCall) {
  {
    SocketSysopConsole console(path_);
    ASSERT_EQ(console.OfferForNode(2), "");
    struct stat status {};
    ASSERT_EQ(lstat(path_.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // Only the owner may read or write the socket, and the console's destruction at the end of the
    // block removes it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
  }
  EXPECT_NE(access(path_.c_str(), F_OK), 0);
}

TEST_F(SysopSocket, AnAttachingClientGetsTheWholeScreenThenOnlyChangesAndItsKeysComeThrough) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  // An image presented before any client exists still reaches the first client to attach.
  console.Present(ImageWith('A'));
  Client client(path_);
  ASSERT_TRUE(client.connected());
  // The connection is accepted inside ReadKey, and accepting it yields no key.
  EXPECT_EQ(Serve(console), "");
  EXPECT_TRUE(console.ClientAttached());

  std::optional<SysopMessage> first = client.Receive();
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->type, SysopMessageType::kImage);
  EXPECT_EQ(DecodeSysopImage(first->payload)->cells, ImageWith('A').cells);

  // Presenting an unchanged image sends nothing.
  console.Present(ImageWith('A'));
  EXPECT_TRUE(client.NothingWaiting());
  console.Present(ImageWith('B'));
  std::optional<SysopMessage> second = client.Receive();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(DecodeSysopImage(second->payload)->cells[0] & 0xFF, 'B');

  console.Bell();
  std::optional<SysopMessage> bell = client.Receive();
  ASSERT_TRUE(bell.has_value());
  EXPECT_EQ(bell->type, SysopMessageType::kBell);

  // Two keys in one write: the second must still wake the door after the first is taken.
  client.Send(EncodeSysopKey(std::string("\0\x42", 2)) + EncodeSysopKey("y"));
  EXPECT_EQ(Serve(console), std::string("\0\x42", 2));
  EXPECT_EQ(Serve(console), "y");
  // Both keys were taken, so nothing is left to wake the door.
  EXPECT_FALSE(Readable(console.PollFd(), 0));
}

TEST_F(SysopSocket, TheShellIsHandedToTheClientAndTheDoorGoesOnOnceItIsBack) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  Client client(path_);
  Serve(console);
  // Answered ahead, so the door's wait needs no second thread to end.
  client.Send(EncodeSysopMessage(SysopMessageType::kBack, {}) + EncodeSysopKey("z"));
  // RunShell tells the client kShell and returns on the queued kBack, leaving the key written
  // after it for ReadKey.
  console.RunShell();
  std::optional<SysopMessage> told = client.Receive();
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->type, SysopMessageType::kShell);
  EXPECT_TRUE(console.ClientAttached());
  EXPECT_EQ(Serve(console), "z");
}

TEST_F(SysopSocket, AClientGoneDuringTheShellEndsTheDoorsWait) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  {
    Client client(path_);
    Serve(console);
  }
  // The client's connection closed before RunShell, so its wait ends on the hangup and the client
  // counts as gone.
  console.RunShell();
  EXPECT_FALSE(console.ClientAttached());
}

TEST_F(SysopSocket, ASecondClientWaitsUntilTheFirstHasGoneAndOnlyTheNewestWaits) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  console.Present(ImageWith('A'));
  auto first = std::make_unique<Client>(path_);
  Serve(console);
  ASSERT_TRUE(first->Receive().has_value());
  Client older(path_);
  Client second(path_);
  ASSERT_TRUE(second.connected());
  Serve(console);
  // Of the two clients that arrived while the first was attached, the older is closed and only the
  // newer is kept waiting, with nothing sent to it.
  EXPECT_TRUE(older.Closed());
  EXPECT_TRUE(second.NothingWaiting());

  // Its keys wait too, without waking the door.
  second.Send(EncodeSysopKey("s"));
  first->Send(EncodeSysopKey("k"));
  EXPECT_EQ(Serve(console), "k");
  EXPECT_FALSE(Readable(console.PollFd(), 100));

  first.reset();
  // The first client's hangup is handled here. No key comes out, the waiting client is attached
  // and sent the whole screen, and its held key follows.
  EXPECT_EQ(Serve(console), "");
  std::optional<SysopMessage> image = second.Receive();
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->type, SysopMessageType::kImage);
  EXPECT_EQ(Serve(console), "s");
}

TEST_F(SysopSocket, AWaitingClientThatGoesIsForgotten) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  Client first(path_);
  Serve(console);
  { Client gone(path_); }
  // This turn handles the waiting client's departure; afterwards nothing is pending and the
  // attached client still works.
  Serve(console);
  EXPECT_FALSE(Readable(console.PollFd(), 100));
  first.Send(EncodeSysopKey("k"));
  EXPECT_EQ(Serve(console), "k");
}

// The sysop detaches and attaches again before the door has run in between: the old
// connection's end is already waiting when the new one arrives.
TEST_F(SysopSocket, AClientAttachingRightAfterTheLastOneLeftIsTakenEveryTime) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  console.Present(ImageWith('A'));
  auto first = std::make_unique<Client>(path_);
  Serve(console);
  ASSERT_TRUE(first->Receive().has_value());
  for (int cycle = 0; cycle < 5; ++cycle) {
    // Each cycle must end with the newest client attached and sent the whole screen, not dropped
    // along with the old one.
    first.reset();
    auto next = std::make_unique<Client>(path_);
    ASSERT_TRUE(next->connected());
    Serve(console);
    EXPECT_TRUE(console.ClientAttached()) << cycle;
    std::optional<SysopMessage> image = next->Receive();
    ASSERT_TRUE(image.has_value()) << cycle;
    EXPECT_EQ(image->type, SysopMessageType::kImage);
    first = std::move(next);
  }
}

TEST_F(SysopSocket, ABrokenMessageDropsTheClientAndTheNextOneMayAttach) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // An image is a message type the door does not accept from a client, and a key five bytes long
  // is longer than any key.
  const Case cases[] = {
      {"garbage", "hello"},
      {"an image sent to the door", EncodeSysopImage(ScreenImage{})},
      {"an oversized key", std::string("K\0\x05zzzzz", 8)},
  };
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  for (const Case& c : cases) {
    Client client(path_);
    Serve(console);
    ASSERT_TRUE(console.ClientAttached()) << c.what;
    client.Send(c.bytes);
    // One turn both detects the broken message and detaches the client, closing its connection.
    EXPECT_EQ(Serve(console), "") << c.what;
    EXPECT_FALSE(console.ClientAttached()) << c.what;
    EXPECT_TRUE(client.Closed()) << c.what;
  }
}

TEST_F(SysopSocket, KeysSentFasterThanTheDoorTakesThemFillABoundedBuffer) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  Client client(path_);
  Serve(console);
  std::string flood;
  // Each key message is 4 bytes, so the flood is 2000 bytes sent in one write.
  for (int i = 0; i < 500; ++i) flood += EncodeSysopKey("x");
  client.Send(flood);
  int taken = 0;
  while (Readable(console.PollFd(), 100) && !console.ReadKey().empty()) ++taken;
  // Between 16 and 64 keys come out and the client stays attached, so keys past the bound are not
  // handed out and do not count as a broken message.
  EXPECT_GE(taken, 16);
  EXPECT_LE(taken, 64);
  EXPECT_TRUE(console.ClientAttached());
}

TEST_F(SysopSocket, AClientThatStopsReadingIsDroppedRatherThanHoldingUpTheDoor) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  Client client(path_);
  Serve(console);
  // The client never reads, so its socket fills up; the console must detach it rather than block,
  // and the loop stops as soon as it does.
  for (int i = 0; i < 500 && console.ClientAttached(); ++i)
    console.Present(ImageWith(static_cast<char>('A' + i % 26)));
  EXPECT_FALSE(console.ClientAttached());
}

// What a slow client could not take at once reaches it as soon as it reads again: the
// door's wait ends for it rather than for the door's next errand.
TEST_F(SysopSocket, AnImageHeldBackForASlowClientWakesTheDoorOnceTheClientReads) {
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  Client client(path_);
  Serve(console);
  // Header plus payload: 3 + 4003 = 4006 bytes.
  const int messageBytes = static_cast<int>(EncodeSysopImage(ImageWith('A')).size());
  ScreenImage last;
  bool heldBack = false;
  for (int i = 0; i < 500 && !heldBack; ++i) {
    const int before = client.Unread();
    last = ImageWith(static_cast<char>('A' + i % 26));
    console.Present(last);
    // An image counts as held back once the client's queued bytes grew by less than a whole
    // message.
    heldBack = client.Unread() - before < messageBytes;
  }
  ASSERT_TRUE(heldBack);
  ASSERT_TRUE(console.ClientAttached());
  // While the client reads nothing, the held-back bytes do not wake the door.
  EXPECT_FALSE(Readable(console.PollFd(), 0));

  std::optional<SysopMessage> message;
  while (client.Unread() > 0) message = client.Receive();
  // Once the client has read, the console's PollFd wakes it and ReadKey sends the rest, yielding
  // no key.
  ASSERT_TRUE(Readable(console.PollFd()));
  EXPECT_TRUE(console.ReadKey().empty());
  // Presenting the image again must leave the client's last received image equal to it, whether or
  // not anything new is sent.
  console.Present(last);
  while (!client.NothingWaiting()) message = client.Receive();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->payload, EncodeSysopImage(last).substr(kSysopHeaderSize));
  // With nothing left to send, the door is not woken again.
  EXPECT_FALSE(Readable(console.PollFd(), 0));
}

TEST_F(SysopSocket, AConnectionFromAnotherUserIsRefusedEvenWhenTheSocketLetsItIn) {
  if (geteuid() != 0)
    GTEST_SKIP() << "connecting as another user needs root";
  constexpr uid_t kNobody = 65534;
  SocketSysopConsole console(path_);
  ASSERT_EQ(console.OfferForNode(2), "");
  // Opened up on purpose, so only the peer-credential check stands in the way.
  ASSERT_EQ(chmod(directory_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(path_.c_str(), 0666), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because after setuid the process can no longer change it.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
      _exit(2);
    Client stranger(path_);
    // Exit 3 if the socket let no connection in, 0 if the door closed it, and 1 if it stayed open.
    _exit(!stranger.connected() ? 3 : stranger.Closed() ? 0 : 1);
  }
  // The door takes in and refuses the stranger during this turn, so no client is attached.
  Serve(console);
  EXPECT_FALSE(console.ClientAttached());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Doors of several nodes given one path: the first keeps it, the others say why they
// cannot listen, and no door removes a socket that is not its own.
TEST_F(SysopSocket, ALiveDoorsSocketIsNeverTakenOverAndADoorRemovesOnlyItsOwn) {
  auto first = std::make_unique<SocketSysopConsole>(path_);
  ASSERT_EQ(first->OfferForNode(1), "");
  {
    SocketSysopConsole second(path_);
    // The second console's refusal names the live door, and its destruction leaves the first
    // console's socket in place, as the client below shows.
    EXPECT_NE(second.OfferForNode(2).find("another door is listening there"), std::string::npos);
  }
  Client client(path_);
  ASSERT_TRUE(client.connected());
  Serve(*first);
  EXPECT_TRUE(first->ClientAttached());

  // Should its name be taken from it after all, the socket there now is left to its door.
  ASSERT_EQ(unlink(path_.c_str()), 0);
  SocketSysopConsole third(path_);
  ASSERT_EQ(third.OfferForNode(3), "");
  first.reset();
  EXPECT_TRUE(Client(path_).connected());
}

TEST_F(SysopSocket, OneSettingGivesEachNodeItsOwnSocket) {
  SocketSysopConsole inDirectory(directory_);
  ASSERT_EQ(inDirectory.OfferForNode(4), "");
  struct stat status {};
  // A directory setting places the socket as node4.sock inside it.
  EXPECT_EQ(lstat((directory_ + "/node4.sock").c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));

  SocketSysopConsole byToken(directory_ + "/talvo-%node%.sock");
  ASSERT_EQ(byToken.OfferForNode(5), "");
  EXPECT_TRUE(Client(directory_ + "/talvo-5.sock").connected());
}

TEST_F(SysopSocket, AStaleSocketOfOursIsReplacedButAnythingElseIsLeftAlone) {
  {
    SocketSysopConsole crashed(path_);
    ASSERT_EQ(crashed.OfferForNode(2), "");
    // A crash leaves the socket behind: make another one take its place.
    ASSERT_EQ(rename(path_.c_str(), (path_ + ".kept").c_str()), 0);
  }
  // Renaming it back after the console is gone leaves a socket file with no listener at the path.
  ASSERT_EQ(rename((path_ + ".kept").c_str(), path_.c_str()), 0);
  {
    SocketSysopConsole replacing(path_);
    // The stale socket is replaced, and a client can reach the new one.
    ASSERT_EQ(replacing.OfferForNode(2), "");
    Client client(path_);
    EXPECT_TRUE(client.connected());
  }

  std::ofstream(path_) << "not a socket";
  SocketSysopConsole refused(path_);
  // A regular file at the path is refused with a reason, and its content is left as it was.
  EXPECT_NE(refused.OfferForNode(2).find("not a socket"), std::string::npos);
  std::ifstream kept(path_);
  std::string content;
  std::getline(kept, content);
  EXPECT_EQ(content, "not a socket");
}

}  // namespace
}  // namespace talvo::testing
