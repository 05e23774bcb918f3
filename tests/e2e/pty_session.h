#pragma once

#include <sys/types.h>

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
  // Reads output until the screen shows text somewhere, or the time is up.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Waits for the program to end; its exit status, or -1 on a time-out or a signal.
  int WaitExit(int timeoutMs = 5000);

  // One row (1-based) as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  std::string Screen() const;
  // Terminal colour index (ANSI order, 8-15 bright) of a cell's foreground and background;
  // the terminal's default colours count as 7 and 0.
  int Foreground(int row, int column) const;
  int Background(int row, int column) const;

 private:
  void Pump(int timeoutMs);

  int master_ = -1;
  pid_t child_ = -1;
  int exitStatus_ = -1;
  bool exited_ = false;
  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

}  // namespace talvo::e2e
