#pragma once

#include "serial/descriptor_line.h"
#include "serial/terminal_hold.h"

namespace talvo {

// The connection a BBS hands a door on standard input and output: a terminal, a socket or a
// pipe. A terminal is put into raw 8-bit mode while the port is open. The descriptors are
// never closed and never made non-blocking: they are shared with the BBS.
class StdioLine : public DescriptorLine {
 public:
  // The descriptors to use; main's line passes 0 and 1.
  StdioLine(int inputFd, int outputFd);
  ~StdioLine() override;
  StdioLine(const StdioLine&) = delete;
  StdioLine& operator=(const StdioLine&) = delete;

  // Answers kFossilSignature when the input descriptor is open for reading and the output
  // one for writing; otherwise 0, and the port stays closed. Port and IRQ do not matter.
  int OpenPort(int port, int irq, bool fossil) override;
  bool HasModemLines() const override { return false; }
  // There is no DTR on this line.
  void SetDtr(bool) override {}
  // Puts the terminal's modes back; the descriptors stay open.
  void ClosePort() override;
  // Ends the connection at the very end of a call whose caller is logged off: a socket is
  // shut down both ways, even where the BBS holds it too. A pipe or a terminal ends when the
  // door exits. The port is closed first.
  void CloseConnection();

 private:
  int connectionIn_;
  int connectionOut_;
  TerminalHold terminal_;
};

}  // namespace talvo
