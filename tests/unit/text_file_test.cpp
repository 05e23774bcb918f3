/*
 * Checks the shared plain-text helpers used by the drop-file readers and writers. They split bytes
 * into a fixed number of lines, count lines, trim blanks, upper-case letters and join lines with
 * CR LF. The cases show that CR, LF and CR LF each end a line, that a 0x1A byte ends the text, and
 * that lines asked for past the end come back empty.
 */
#include "dropfile/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

// CR LF is one line end, but CR CR LF is two: a CR, then a CR LF. So "A\r\r\nB" yields A, an empty
// line and B. NUL and high bytes stay inside their line.
TEST(TextFile, LinesEndAtAnyLineEndAndStopAtTheEndOfFileMark) {
  struct Case {
    std::string bytes;
    size_t maxLines;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"A\r\nB\r\n", 3, {"A", "B", ""}},
      {"A\nB\n", 2, {"A", "B"}},
      {"A\rB\r", 2, {"A", "B"}},
      {"A\r\nB\nC\rD", 4, {"A", "B", "C", "D"}},
      {"A\r\r\nB", 3, {"A", "", "B"}},
      {"A\n\nB\n", 3, {"A", "", "B"}},
      {"A\r\nB\x1a\r\nC\r\n", 3, {"A", "B", ""}},
      {"A\r\n\x1a", 2, {"A", ""}},
      {"\x1a"
       "A\r\n",
       1,
       {""}},
      {"A\r\nB\r\nC\r\n", 2, {"A", "B"}},
      {"", 2, {"", ""}},
      {"  A  \r\n", 1, {"  A  "}},
      {std::string("\xb3\x00\xff\r\n", 5), 1, {std::string("\xb3\x00\xff", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextLines(c.bytes, c.maxLines), c.lines) << c.bytes;
}

// Unlike TextLines, which pads to the count asked for, LineCount counts only lines that have text
// or an end. In "A\nB", B counts without its end, and "A\r\r\nB\r" gives 3.
TEST(TextFile, LineCountCountsALastLineWithoutItsEndAndStopsAtTheEndOfFileMark) {
  EXPECT_EQ(LineCount(""), 0u);
  EXPECT_EQ(LineCount("A\r\nB\r\n"), 2u);
  EXPECT_EQ(LineCount("A\nB"), 2u);
  EXPECT_EQ(LineCount("A\r\r\nB\r"), 3u);
  EXPECT_EQ(LineCount("A\r\nB\x1a\r\nC\r\n"), 2u);
}

// Only spaces are blanks, so a tab at either end stays.
TEST(TextFile, TrimBlanksRemovesOnlyBlanksAtTheEnds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  JOHN SMITH  ", "JOHN SMITH"}, {"", ""}, {"   ", ""}, {"\tA\t", "\tA\t"}, {"A", "A"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(TrimBlanks(text), trimmed) << text;
}

TEST(TextFile, UpperCaseLettersLeavesEveryOtherByte) {
  EXPECT_EQ(UpperCaseLetters("door.sys /bbs/Node1 \x87\xa4"), "DOOR.SYS /BBS/NODE1 \x87\xa4");
}

TEST(TextFile, DosTextEndsEveryLineWithCrLf) {
  EXPECT_EQ(DosText({"COM1:", "", "38400"}), "COM1:\r\n\r\n38400\r\n");
  EXPECT_EQ(DosText({}), "");
}

}  // namespace
}  // namespace talvo::testing
