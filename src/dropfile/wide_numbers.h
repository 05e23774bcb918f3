#pragma once

#include <string>
#include <vector>

namespace talvo {

// A writer's lines with every line that holds only the door's saturated form of a wider
// number read there (4294967295 used as 2147483647) put back as it was read, so a value the
// door did not change reaches the BBS as the BBS wrote it. A line the door changed, or a
// number that fitted its field, stays as the writer made it.
std::vector<std::string> WithWideNumbersAsRead(const std::vector<std::string>& linesRead,
                                               std::vector<std::string> written);

}  // namespace talvo
