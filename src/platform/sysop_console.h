#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace talvo {

// What the local screen looks like at one moment: 80x25 cells, each the character in the
// low byte and the PC attribute in the high byte, and the cursor (1-based).
struct ScreenImage {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  std::array<uint16_t, kRows * kColumns> cells{};
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;
};

// The sysop's own terminal: shows the local screen and delivers the local keyboard as PC
// keys (a plain key is its byte; an extended key is NUL followed by its scan code).
class SysopConsole {
 public:
  virtual ~SysopConsole() = default;
  virtual void Present(const ScreenImage& image) = 0;
  // One key without waiting; empty when none is waiting.
  virtual std::string ReadKey() = 0;
  virtual void FlushKeyboard() = 0;
  virtual void Bell() = 0;
  // Hands the terminal to another program (a shell) and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Descriptor to wait on for keys; -1 when there is none.
  virtual int PollFd() const = 0;
  // A console on another terminal than this process's runs the sysop's shell there itself
  // and returns once the sysop is back.
  virtual bool RunsShellItself() const { return false; }
  virtual void RunShell() {}
  // Called once the call's node number is known. A console the sysop reaches from elsewhere
  // starts to listen then, where its setting puts that node. Says why it cannot (empty when
  // it can, or has nothing to do).
  virtual std::string OfferForNode(int /*node*/) { return {}; }
};

// No sysop terminal: nothing shown, no keys.
class NullConsole : public SysopConsole {
 public:
  void Present(const ScreenImage&) override {}
  std::string ReadKey() override { return {}; }
  void FlushKeyboard() override {}
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
  int PollFd() const override { return -1; }
};

}  // namespace talvo
