#include "dropfile/wide_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfile/number_conversion.h"

namespace talvo::testing {
namespace {

TEST(WideNumbers, ADropFileNumberIsHeldAtItsFieldsEnds) {
  EXPECT_EQ(SaturatedInt16("57600"), 32767);
  EXPECT_EQ(SaturatedInt16("-40000"), -32768);
  EXPECT_EQ(SaturatedInt16("32767"), 32767);
  EXPECT_EQ(SaturatedInt16("12abc"), 12);
  EXPECT_EQ(SaturatedInt32("4294967295"), 2147483647);
  EXPECT_EQ(SaturatedInt32("-99999999999999999999"), -2147483647 - 1);
  EXPECT_EQ(SaturatedInt32("115200"), 115200);
}

TEST(WideNumbers, OnlyALineHoldingTheSaturatedFormOfAWiderNumberGoesBackAsRead) {
  struct Case {
    std::string read;
    std::string written;
    std::string back;
  };
  const std::vector<Case> cases = {
      {"4294967295", "2147483647", "4294967295"},  // int32 field, unchanged
      {"57600", "32767", "57600"},                 // int16 field, unchanged
      {"57600", " 32767", "57600"},                // a format's blank before the number
      {"-70000", "-32768", "-70000"},
      {"4294967295", "2147483646", "2147483646"},  // the sysop lowered it
      {"65535", "32765", "32765"},                 // minutes spent in the door
      {"32767", "32767", "32767"},                 // fitted: nothing to restore
      {"12abc", "12", "12"},                       // fitted, the format's own number
      {"", "0", "0"},
      {"57600", "57600", "57600"},  // a text line the door never converted
  };
  std::vector<std::string> read, written, back;
  for (const Case& c : cases) {
    read.push_back(c.read);
    written.push_back(c.written);
    back.push_back(c.back);
  }
  EXPECT_EQ(WithWideNumbersAsRead(read, written), back);
  // A writer's extra lines beyond those read are left alone, and no lines read is no change.
  EXPECT_EQ(WithWideNumbersAsRead({"70000"}, {"32767", "32767"}),
            (std::vector<std::string>{"70000", "32767"}));
  EXPECT_EQ(WithWideNumbersAsRead({}, {"32767"}), std::vector<std::string>{"32767"});
}

}  // namespace
}  // namespace talvo::testing
