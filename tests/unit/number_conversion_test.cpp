/*
 * Checks how text becomes whole numbers. NumericValue skips leading blanks, reads an optional
 * sign, digits and one decimal point, and stops at the first other character. It then rounds and
 * clamps the result to the int64 range. Int16Value and Int32Value enforce their narrower ranges by
 * raising error 6.
 */
#include "dropfile/number_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/call_end.h"

namespace talvo::testing {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(NumberConversion, ReadsSignDigitsAndPointUpToTheFirstOtherCharacter) {
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; a second point or a space ends
  // the number, so 1.2.3 is read as 1.2.
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"12abc", 12},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {" -3.5", -4},
      {"2.5", 3},
      {"-2.5", -3},
      {"2.49999", 2},
      {"-0.4", 0},
      {".5", 1},
      {"-.5", -1},
      {"+7", 7},
      {"1:", 1},
      {"1.2.3", 1},
      {"7.x", 7},
      {"12 34", 12},
      {"- 5", 0},
      {"00042", 42},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775807.5", kMax},
      {"99999999999999999999999999999999", kMax},
      {"-99999999999999999999999999999999.9", kMin},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(NumericValue(text), value) << text;
}

TEST(NumberConversion, AFieldTakesItsRangeAndOverflowsWithError6AtTheLocation) {
  EXPECT_EQ(Int16Value("32767", 1), 32767);
  EXPECT_EQ(Int16Value("-32768", 1), -32768);
  // Rounding comes before the range check: 32766.5 becomes 32767 and fits, but 32767.5 becomes
  // 32768 and overflows below.
  EXPECT_EQ(Int16Value("32766.5", 1), 32767);
  EXPECT_EQ(Int32Value("2147483647", 1), 2147483647);
  EXPECT_EQ(Int32Value("-2147483648", 1), std::numeric_limits<int32_t>::min());

  struct Overflow {
    std::string text;
    bool wide;
  };
  const std::vector<Overflow> overflows = {
      {"32768", false},     {"-32769", false},     {"32767.5", false},
      {"2147483648", true}, {"-2147483649", true}, {"99999999999999999999999", true},
  };
  for (const Overflow& o : overflows) {
    try {
      if (o.wide)
        Int32Value(o.text, 16);
      else
        Int16Value(o.text, 16);
      ADD_FAILURE() << o.text << " fitted";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, 6) << o.text;
      // The second argument comes back as the error's line.
      EXPECT_EQ(error.line, 16) << o.text;
    }
  }
}

}  // namespace
}  // namespace talvo::testing
