#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace talvo::e2e {

// A program run on a pseudo-terminal whose output is read through libvterm, an
// independent terminal emulator, so the test sees what a person at that terminal would.
class PtySession {
 public:
  PtySession(const std::vector<std::string>& argv, const std::string& directory, int rows = 25,
             int columns = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(const std::string& bytes);
  // Sends what the terminal takes at once, without waiting; how many bytes that was.
  size_t SendSome(const std::string& bytes);
  // Sends the program a signal.
  void Signal(int signalNumber);
  // Hangs up: the terminal's side of the pty is closed, as when a caller drops the line.
  void CloseTerminal();
  // Reads output until the screen shows text somewhere, or the time is up.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Runs another program in a directory with the terminal's side of the pty as its standard
  // input and output (a caller's file-transfer program), and waits for it; the screen is not
  // read meanwhile. Its exit status, or -1 on a time-out (it is then killed) or a signal.
  int RunOnTerminal(const std::vector<std::string>& argv, const std::string& directory,
                    int timeoutMs = 30000);
  // Waits for the program to end; its exit status, or -1 on a time-out or a signal.
  int WaitExit(int timeoutMs = 5000);

  // One row (1-based) as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  std::string Screen() const;
  // Terminal colour index (ANSI order, 8-15 bright) of a cell's foreground and background;
  // the terminal's default colours count as 7 and 0.
  int Foreground(int row, int column) const;
  int Background(int row, int column) const;

  // Whether the terminal answers the program's queries (a cursor report); it does unless told
  // otherwise before its screen is first read.
  void SetAnswering(bool answering) { answering_ = answering; }
  // Whether the terminal's side of the pty is back in its usual line-editing, echoing modes.
  bool TerminalInCookedMode() const;

  // Every byte the program wrote, in order.
  const std::string& Output() const { return output_; }
  // Milliseconds since the terminal last answered the program (a cursor report); -1 when
  // it never has.
  int64_t MillisecondsSinceAnswer() const;

 private:
  void Pump(int timeoutMs);
  static void Answer(const char* bytes, size_t length, void* session);

  int master_ = -1;
  pid_t child_ = -1;
  int exitStatus_ = -1;
  bool exited_ = false;
  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  int64_t answeredAtMs_ = -1;
  bool answering_ = true;
};

}  // namespace talvo::e2e
