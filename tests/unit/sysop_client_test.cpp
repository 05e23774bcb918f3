/*
 * In each case a door run by the same user or by root (uid 0) is trusted, and any other door,
 * including 1000 for root, is not.
 */
#include "platform/sysop_client.h"

#include <gtest/gtest.h>

namespace talvo::testing {
namespace {

TEST(SysopClient, OnlyADoorOfThisUserOrOfRootIsShownTheSysopsKeys) {
  struct Case {
    uid_t door;
    uid_t own;
    bool trusted;
  };
  const Case cases[] = {
      {1000, 1000, true},   {0, 1000, true}, {1001, 1000, false},
      {65534, 1000, false}, {0, 0, true},    {1000, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DoorMayBeTrusted(c.door, c.own), c.trusted) << c.door << " for " << c.own;
}

}  // namespace
}  // namespace talvo::testing
