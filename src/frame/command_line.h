#pragma once

#include <string>
#include <vector>

namespace talvo {

// What the words of the command line ask for. The first word is the configuration file's
// path; the options are whole words after it, in any case: LOCAL (which may also stand
// first), /FD, /n, * and %IRQ%.
struct CommandLineOptions {
  std::string configPath;  // case kept, blanks trimmed; empty when no word was given
  bool local = false;
  bool fossil = false;
  int irq = 0;  // 0: the port's usual IRQ
};

// irqVariable is the environment's IRQ value (empty when unset), read only for %IRQ%.
// A value too large for the IRQ is run-time error 6 (Overflow).
CommandLineOptions ParseCommandLine(const std::vector<std::string>& words,
                                    const std::string& irqVariable);

}  // namespace talvo
