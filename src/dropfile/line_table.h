#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"

namespace talvo {

// A text drop file as a table of lines numbered from 1, padded with empty lines up to the
// format's count. A number wider than its field is taken at the field's nearest end.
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
  int16_t Int16(int number) const { return SaturatedInt16(Text(number)); }
  int32_t Int32(int number) const { return SaturatedInt32(Text(number)); }
  // Every line, trimmed.
  std::vector<std::string> TrimmedLines() const {
    std::vector<std::string> trimmed;
    for (const std::string& line : lines_) trimmed.push_back(TrimBlanks(line));
    return trimmed;
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace talvo
