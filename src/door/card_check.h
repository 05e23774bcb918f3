#pragma once

#include <string>

namespace talvo {

// The card number's check digit test: blanks at the ends and every blank and dash inside are
// dropped, a 13-digit number is shifted to 16 places, and the first 16 places must pass the
// mod-10 rule that doubles every second digit from the left (letters and missing places
// count 0).
bool CardNumberIsValid(const std::string& entry);

}  // namespace talvo
