/*
 * Checks CardNumberIsValid against a fixed table of entries and expected verdicts, and reports
 * each failure with the case's label and the entry in quotes. The table treats blanks and dashes
 * as ignored, thirteen-digit entries as shifted, letters as zero and digits past the sixteenth as
 * unread.
 */
#include "door/card_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::testing {
namespace {

// One row of the table: a label naming the rule the row shows, the typed entry and the verdict
// expected.
struct CardCase {
  const char* what;
  std::string entry;
  bool valid;
};

// Built once on the first call as a function-local static and returned by reference.
const std::vector<CardCase>& CardCases() {
  static const std::vector<CardCase> cases = {
      {"16 digits passing the mod-10 rule", "4111111111111111", true},
      {"the last digit off by one", "4111111111111112", false},
      {"digits doubled from the left", "4012888888881881", true},
      {"a digit changed in a doubled place", "4012888888881882", false},
      {"groups of four with blanks", "4111 1111 1111 1111", true},
      {"groups of four with dashes", "4111-1111-1111-1111", true},
      {"several separators in a row and blanks at the ends", " 4111-1111--1111 - 1111 ", true},
      {"13 digits shifted into 16 places", "4222222222222", true},
      {"13 digits failing", "4222222222223", false},
      {"thirteen zeros total 0", "0000000000000", true},
      {"only separators total 0", "-------------", true},
      {"letters in place of zeros change nothing", "51X51X51X51X51XX", true},
      {"a letter in place of a digit counts 0", "X111111111111111", false},
      {"17 digits judged on the first 16", "41111111111111119", true},
      {"17 digits failing on the first 16", "41111111111111121", false},
      {"15 digits are not shifted", "378282246310005", false},
  };
  return cases;
}

TEST(CardCheck, JudgesEntriesByTheirFirstSixteenPlaces) {
  for (const CardCase& c : CardCases())
    EXPECT_EQ(CardNumberIsValid(c.entry), c.valid) << c.what << ": \"" << c.entry << "\"";
}

}  // namespace
}  // namespace talvo::testing
