#pragma once

#include <string>
#include <vector>

namespace talvo {

struct OsVersion {
  int major = 0;
  int minor = 0;
};

// The operating system's services that the door used to get from DOS.
class Os {
 public:
  virtual ~Os() = default;
  virtual OsVersion Version() = 0;
  // Runs a program with an argument vector (never through a shell) and waits for it.
  // Returns its exit status, or -1 when it could not be started.
  virtual int Run(const std::vector<std::string>& argv) = 0;
};

class PosixOs : public Os {
 public:
  OsVersion Version() override;
  int Run(const std::vector<std::string>& argv) override;
};

}  // namespace talvo
