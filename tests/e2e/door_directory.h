#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"
#include "support/door_sys_sample.h"

namespace talvo::e2e {

// A scratch door directory as a BBS sets one up for a stdio door: door.cfg naming the
// DOOR.SYS beside it (Maria Lindqvist's), removed with everything in it at the end.
class DoorDirectory {
 public:
  DoorDirectory() {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    if (mkdtemp(pattern) != nullptr)
      path_ = pattern;
    Write("door.cfg", path_ + "/DOOR.SYS\n The Orrery BBS\nErik\nSysop\n");
    Write("DOOR.SYS", testing::JoinedLines(testing::DoorSysSampleLines(), "\r\n"));
  }
  ~DoorDirectory() { std::filesystem::remove_all(path_); }
  DoorDirectory(const DoorDirectory&) = delete;
  DoorDirectory& operator=(const DoorDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }

  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }

  // The door started as a BBS starts a stdio door: "talvo door.cfg /FD" in this directory.
  std::vector<std::string> DoorCommand() const { return {TALVO_BINARY, File("door.cfg"), "/FD"}; }

  // DOOR.SYS as the door writes it back after a call of under a minute or just over one.
  void ExpectDropFileWrittenBack(const std::string& what) const {
    std::vector<std::string> expected = testing::DoorSysSampleLines();
    const std::string bytes = Read("DOOR.SYS");
    std::vector<std::string> written;
    size_t start = 0;
    for (size_t end = bytes.find("\r\n"); end != std::string::npos;
         start = end + 2, end = bytes.find("\r\n", start))
      written.push_back(bytes.substr(start, end - start));
    ASSERT_EQ(written.size(), expected.size()) << what << "\n" << bytes;
    EXPECT_TRUE(written[18] == "45" || written[18] == "44") << what << ": " << written[18];
    expected[16] = "05-30-26";
    expected[18] = written[18];
    EXPECT_EQ(written, expected) << what;
  }

  // Processes still working in this directory (a transfer program the door left running).
  std::vector<std::string> ProcessesWorkingHere() const {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
      std::error_code gone;
      if (std::filesystem::read_symlink(entry.path() / "cwd", gone) == path_)
        found.push_back(entry.path().filename().string());
    }
    return found;
  }

 private:
  std::string path_;
};

}  // namespace talvo::e2e
