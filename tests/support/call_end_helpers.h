#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/call_end.h"

namespace talvo::testing {

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

// Runs something that must end the call and returns the exit code it ended with; a return
// instead is a test failure (and gives -1).
template <typename Action>
int EndingCode(Action&& action) {
  try {
    action();
  } catch (const CallEnded& end) {
    return end.exitCode;
  }
  ADD_FAILURE() << "the call did not end";
  return -1;
}

// Makes a fresh temporary directory the current one for the life of the object, for code
// that writes files beside itself.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
      previous_ = cwd;
    char pattern[] = "/tmp/talvo-test-XXXXXX";
    if (mkdtemp(pattern))
      path_ = pattern;
    if (path_.empty() || chdir(path_.c_str()) != 0)
      ADD_FAILURE() << "no scratch directory";
  }
  ~ScratchDirectory() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0)
      ADD_FAILURE() << "cannot go back";
    if (!path_.empty())
      std::filesystem::remove_all(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  bool Has(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }
  std::string Read(const std::string& name) const { return FileBytes(path_ + "/" + name); }

 private:
  std::string previous_;
  std::string path_;
};

}  // namespace talvo::testing
