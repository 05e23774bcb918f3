#pragma once

#include <sys/types.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/ready_signal.h"
#include "platform/sysop_console.h"
#include "platform/sysop_framing.h"

namespace talvo {

// The sysop console of a stdio door, whose own terminal is the caller's: a Unix-domain
// socket where one `talvo --sysop` client of the same user may attach to see the local
// screen and type sysop keys. Attaching, detaching or a misbehaving client never holds up
// the door; a client that breaks the protocol or falls too far behind is dropped. A second
// client waits until the first has gone.
class SocketSysopConsole : public SysopConsole {
 public:
  // `setting` is TALVO_SYSOP's value: where to listen (SysopSocketPath) once the node is
  // known.
  explicit SocketSysopConsole(std::string setting);
  ~SocketSysopConsole() override;
  SocketSysopConsole(const SocketSysopConsole&) = delete;
  SocketSysopConsole& operator=(const SocketSysopConsole&) = delete;

  // Sends the image only when it differs from the one the client last got.
  void Present(const ScreenImage& image) override;
  std::string ReadKey() override;
  void FlushKeyboard() override;
  void Bell() override;
  // The client's terminal is not the door's, so the shell is not the door's either.
  void Suspend() override {}
  void Resume() override {}
  // Readable for a new connection, for client data, or while a key is already waiting.
  int PollFd() const override;
  bool RunsShellItself() const override { return true; }
  // Listens at the node's path, or says why not; the call goes on without a console then.
  std::string OfferForNode(int node) override;
  // Has the client run the sysop's shell on its terminal and waits until it says it is back
  // or goes away. Without a client there is no sysop to run one for.
  void RunShell() override;

  bool ClientAttached() const { return clientFd_ >= 0; }

 private:
  // Listens at `path`, owner-only. A socket of this user left there by a crash is replaced;
  // a door still answering there keeps it, and that, anything else at `path` or a failed
  // bind or listen throws std::runtime_error saying so.
  void Listen(const std::string& path);
  void AcceptWaiting();
  void Attach(int fd);
  void TakeWaitingClient();
  void DropWaitingClient();
  // Reads what the client sent; true when that included word that its shell has ended.
  bool ReadFromClient();
  bool TakeMessages();
  void DropClient();
  void Send(const std::string& bytes);
  void FlushOutput();
  void WatchClientOutput();

  std::string setting_;
  // The socket this console made, which is all it may remove.
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int listenFd_ = -1;
  int clientFd_ = -1;
  // A console that attached while clientFd_ was still attached.
  int waitingClientFd_ = -1;
  int pollFd_ = -1;
  // Readable while keys wait in keys_.
  ReadySignal waiting_;
  SysopMessageReader reader_;
  std::deque<std::string> keys_;
  std::string output_;
  std::optional<ScreenImage> latest_;
  bool clientUpToDate_ = false;
  bool watchingOutput_ = false;
};

// Removes the socket of the console now listening, unless another has taken its name since;
// safe in an exit or signal handler.
void RemoveSysopSocket();

}  // namespace talvo
