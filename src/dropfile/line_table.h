#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"

namespace talvo {

// A text drop file as a table of lines numbered from 1, padded with empty lines up to the
// format's count. Numbers are converted into their field; an overflow is reported at the
// line's number.
class LineTable {
 public:
  enum class Blanks { kTrimmed, kKept };

  LineTable(const std::string& bytes, size_t lineCount, Blanks blanks = Blanks::kTrimmed)
      : lines_(TextLines(bytes, lineCount)) {
    if (blanks == Blanks::kTrimmed) {
      for (std::string& line : lines_) line = TrimBlanks(line);
    }
  }

  const std::string& Text(int number) const { return lines_[number - 1]; }
  std::string Trimmed(int number) const { return TrimBlanks(Text(number)); }
  bool Flag(int number) const { return Trimmed(number) == "Y"; }
  int16_t Int16(int number) const { return Int16Value(Text(number), number); }
  int32_t Int32(int number) const { return Int32Value(Text(number), number); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace talvo
