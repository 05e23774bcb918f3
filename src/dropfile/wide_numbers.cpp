#include "dropfile/wide_numbers.h"

#include <algorithm>

#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"

namespace talvo {

namespace {

// Whether the written text is the read number cut down to an int16 or int32 field.
bool IsSaturatedForm(const std::string& read, const std::string& written) {
  const int64_t value = NumericValue(read);
  const int16_t narrow = SaturatedInt16(read);
  const int32_t wide = SaturatedInt32(read);
  return (narrow != value && written == std::to_string(narrow)) ||
         (wide != value && written == std::to_string(wide));
}

}  // namespace

std::vector<std::string> WithWideNumbersAsRead(const std::vector<std::string>& linesRead,
                                               std::vector<std::string> written) {
  const size_t count = std::min(linesRead.size(), written.size());
  for (size_t at = 0; at < count; ++at) {
    if (IsSaturatedForm(linesRead[at], TrimBlanks(written[at])))
      written[at] = linesRead[at];
  }
  return written;
}

}  // namespace talvo
