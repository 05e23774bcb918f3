#pragma once

#include <string>

namespace talvo {

// A number as the door has always printed them: a blank in the place of a plus sign.
inline std::string SignedNumber(int n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

}  // namespace talvo
