/*
 * Checks how SysopSocketPath turns one setting into a node's socket path. Each %NODE% token, in
 * any letter case, becomes the node number. A directory setting, with or without a trailing slash,
 * gets nodeN.sock appended.
 */
#include "platform/sysop_socket_path.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo::testing {
namespace {

TEST(SysopSocketPath, TheNodeGetsItsOwnPlaceFromOneSetting) {
  struct Case {
    const char* setting;
    bool isDirectory;
    const char* expected;
  };
  // An unterminated %NODE stays as written, and in %NOD%NODE% the unmatched %NOD stays while the
  // following %NODE% is replaced, giving %NOD7.
  const Case cases[] = {
      {"/run/talvo/sysop.sock", false, "/run/talvo/sysop.sock"},
      {"/run/talvo/node%NODE%.sock", false, "/run/talvo/node7.sock"},
      {"/run/talvo/%node%/%Node%.sock", false, "/run/talvo/7/7.sock"},
      {"/run/talvo/%NODE", false, "/run/talvo/%NODE"},
      {"/run/talvo/%NOD%NODE%", false, "/run/talvo/%NOD7"},
      {"/run/talvo", true, "/run/talvo/node7.sock"},
      {"/run/talvo/", true, "/run/talvo/node7.sock"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SysopSocketPath(c.setting, 7, c.isDirectory), c.expected) << c.setting;
}

}  // namespace
}  // namespace talvo::testing
