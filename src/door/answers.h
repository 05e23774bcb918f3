#pragma once

#include <string>

#include "dropfile/text_file.h"
#include "frame/call.h"
#include "term/show_text.h"

namespace talvo {

// Shows a question and reads the answer the door's standard way; returns the answer as typed.
std::string Ask(Call& call, const std::string& question, const TextStyle& style);

// The number a text begins with, after leading blanks: sign, digits, fraction and exponent
// as far as they go; 0 when it does not begin with a number.
double LeadingNumber(const std::string& text);

}  // namespace talvo
