/*
 * PtySession starts a program on a pseudo-terminal with forkpty. Each byte read from the master
 * side is appended to output_ and also fed to a libvterm screen, so tests can ask for text by row
 * and colours by cell. Reading happens only in Pump, which WaitForText and WaitExit call, so Row,
 * Screen, Foreground and Background show the screen as of the last pump. libvterm's replies to the
 * program's queries come through Answer, which writes them back to the master and stamps the time
 * unless answering is off. RunOnTerminal hands the master over to another program for a while by
 * copying bytes through a socket pair.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

extern "C" {
#include <vterm.h>
}

namespace talvo::e2e {

namespace {

// Encodes one code point as 1 to 4 UTF-8 bytes; for example U+00E9 is below 0x800, giving
// 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Writes everything; a peer that has gone (a receiver that ended) is no signal to this test.
void WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    // MSG_NOSIGNAL keeps a closed socket peer from raising SIGPIPE; a pty master is no socket, so
    // send fails with ENOTSOCK and write is used instead.
    ssize_t n = send(fd, bytes, length, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK)
      n = write(fd, bytes, length);
    // The master is non-blocking, so a full buffer gives EAGAIN; the same bytes are retried after
    // waiting up to 100 ms for room.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    // Any other error, or a write of zero bytes, ends the loop and drops the bytes that are left.
    if (n <= 0)
      return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// steady_clock keeps the deadlines unaffected by changes to the wall clock.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, const std::string& directory, int rows,
                       int columns)
    : rows_(rows), columns_(columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The window size is set on the new pty, so the program sees the given rows and columns; in the
  // child, the slave side becomes its terminal.
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0)
    throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    if (chdir(directory.c_str()) != 0)
      _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a path.
    execv(args[0], args.data());
    _exit(127);
  }
  // Non-blocking, so Pump's read loop stops once the master is drained instead of waiting for
  // more.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  // The callback is registered before any input reaches vterm, so the program's first query
  // already gets its reply.
  vterm_output_set_callback(vterm_, Answer, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // Only a child not yet reaped is killed, and it is reaped so it leaves no zombie.
  if (!exited_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0)
    close(master_);
  if (vterm_)
    vterm_free(vterm_);
}

// Terminal answers (cursor reports and the like) go back to the program.
void PtySession::Answer(const char* bytes, size_t length, void* session) {
  PtySession& self = *static_cast<PtySession*>(session);
  // With answering off, the reply is dropped and the timestamp is left unchanged.
  if (!self.answering_)
    return;
  self.answeredAtMs_ = NowMs();
  WriteAll(self.master_, bytes, length);
}

void PtySession::Send(const std::string& bytes) {
  WriteAll(master_, bytes.data(), bytes.size());
}

size_t PtySession::SendSome(const std::string& bytes) {
  // A single write on the non-blocking master can be partial; an error or EAGAIN counts as 0.
  const ssize_t n = write(master_, bytes.data(), bytes.size());
  return n > 0 ? static_cast<size_t>(n) : 0;
}

void PtySession::Signal(int signalNumber) {
  kill(child_, signalNumber);
}

void PtySession::CloseTerminal() {
  // Setting -1 makes TerminalInCookedMode and the destructor skip the descriptor; Pump's poll
  // ignores a negative descriptor and only waits out its timeout.
  close(master_);
  master_ = -1;
}

bool PtySession::TerminalInCookedMode() const {
  termios modes{};
  return master_ >= 0 && tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) &&
         (modes.c_lflag & ECHO) && (modes.c_oflag & OPOST);
}

int64_t PtySession::MillisecondsSinceAnswer() const {
  // -1 marks that the terminal has never answered.
  return answeredAtMs_ < 0 ? -1 : NowMs() - answeredAtMs_;
}

void PtySession::Pump(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  // Returns without reading when nothing arrived within the timeout.
  if (poll(&p, 1, timeoutMs) <= 0 || master_ < 0)
    return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0)
      return;
    output_.append(buffer, static_cast<size_t>(n));
    // vterm may call Answer while it parses these bytes, so replies are written during the pump.
    vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
  }
}

bool PtySession::WaitForText(const std::string& text, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    // The screen is checked before any wait, so text already shown returns at once; text split
    // across two rows has a newline between its parts and is not found.
    if (Screen().find(text) != std::string::npos)
      return true;
    const int64_t left = deadline - NowMs();
    if (left <= 0)
      return false;
    // Each wait is capped at 50 ms so the deadline is checked often; with 30 ms left, the wait is
    // 30.
    Pump(static_cast<int>(left < 50 ? left : 50));
  }
}

int PtySession::RunOnTerminal(const std::vector<std::string>& argv, const std::string& directory,
                              int timeoutMs) {
  // The program gets its own end of a socket pair and the bytes are carried across here, so
  // the terminal modes it sets stay its own and never reach the pty the door holds.
  int ends[2];
  // SOCK_CLOEXEC keeps both ends out of the exec'd program except where they are duplicated onto
  // its standard input and output.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    if (chdir(directory.c_str()) != 0 || dup2(ends[1], 0) < 0 || dup2(ends[1], 1) < 0 ||
        devNull < 0 || dup2(devNull, 2) < 0)
      _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Unlike the constructor, execvp searches PATH for argv[0].
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent drops the child's end, so reads on ends[0] can see end-of-file once the child has
  // gone.
  close(ends[1]);
  int status = -1;
  // A failed fork skips the loop and the result is -1.
  bool ended = pid < 0;
  const int64_t deadline = NowMs() + timeoutMs;
  while (!ended && NowMs() < deadline) {
    pollfd p[2] = {{master_, POLLIN, 0}, {ends[0], POLLIN, 0}};
    if (poll(p, 2, 20) > 0) {
      char buffer[4096];
      if (p[0].revents & POLLIN) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0)
          WriteAll(ends[0], buffer, static_cast<size_t>(n));
      }
      if (p[1].revents & POLLIN) {
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n > 0)
          WriteAll(master_, buffer, static_cast<size_t>(n));
      }
    }
    // Exit is checked after each 20 ms round, so the copying stops soon after the program ends.
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // What the program wrote last (a final acknowledgement) still goes to the door.
  char rest[4096];
  // ends[0] is blocking, so this drains until the child's end is closed, which its exit or kill
  // ensures.
  for (ssize_t n; (n = read(ends[0], rest, sizeof rest)) > 0;)
    WriteAll(master_, rest, static_cast<size_t>(n));
  close(ends[0]);
  return ended && pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int PtySession::WaitExit(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  // Output keeps being pumped while waiting, so what the program writes before it ends still
  // reaches the screen.
  while (!exited_) {
    Pump(20);
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      exited_ = true;
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    // On a time-out the child is neither killed nor reaped; exited_ stays false, so the destructor
    // kills it.
    if (NowMs() > deadline)
      return -1;
  }
  // A last pump collects output still buffered after the exit.
  Pump(50);
  // Later calls return the stored status without waiting again.
  return exitStatus_;
}

std::string PtySession::Row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    // vterm positions are 0-based, while row is 1-based.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
    // A width of 0 marks the right half of a wide character, so it is skipped rather than doubled.
    if (cell.width == 0)
      continue;
    // Only the first code point is kept; an empty cell becomes a blank.
    AppendUtf8(text, cell.chars[0] ? cell.chars[0] : ' ');
  }
  // For an all-blank row, find_last_not_of gives npos, npos plus one is 0, and the whole row is
  // erased to an empty string.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::Screen() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += Row(row) + "\n";
  return text;
}

int PtySession::Foreground(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  int index = 7;
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    if (!VTERM_COLOR_IS_INDEXED(&cell.fg))
      return -1;
    index = cell.fg.indexed.idx;
  }
  // Bold lifts a basic colour to its bright one, so bold red 1 gives 9 and the bold default 7
  // gives 15; colour 8 and above is left unchanged.
  return index + (cell.attrs.bold && index < 8 ? 8 : 0);
}

int PtySession::Background(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // A cell without an indexed colour, such as an RGB one, gives -1.
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
    return 0;
  if (!VTERM_COLOR_IS_INDEXED(&cell.bg))
    return -1;
  return cell.bg.indexed.idx;
}

}  // namespace talvo::e2e
