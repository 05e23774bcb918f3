/*
 * Gives the door its question helper and its number reader. Ask shows the text and returns what
 * ReadAnswer leaves in InputLine. LeadingNumber reads sign, digits, fraction and exponent in turn,
 * and each helper moves one shared index past what it takes.
 */
#include "door/answers.h"

#include <cmath>

#include "frame/get_input.h"

namespace talvo {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

struct Digits {
  double value = 0;
  int count = 0;
};

// The digits from at on; at is left on the first character after them.
Digits ReadDigits(const std::string& text, size_t& at) {
  Digits digits;
  for (; at < text.size() && IsDigit(text[at]); ++at, ++digits.count)
    digits.value = digits.value * 10 + (text[at] - '0');
  return digits;
}

double ReadSign(const std::string& text, size_t& at) {
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    return text[at++] == '-' ? -1 : 1;
  return 1;
}

}  // namespace

std::string Ask(Call& call, const std::string& question, const TextStyle& style) {
  ShowText(call.term, question, style);
  ReadAnswer(call);
  return call.term.InputLine;
}

// For " -12.5e2x" this gives sign -1, digits 12, fraction 5 over 10 and exponent 10^2, so the
// result is -1250; a part with no digits adds nothing, so "5e" gives 5.
double LeadingNumber(const std::string& text) {
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos)
    return 0;
  const double sign = ReadSign(text, at);
  double value = ReadDigits(text, at).value;
  if (at < text.size() && text[at] == '.') {
    ++at;
    const Digits fraction = ReadDigits(text, at);
    value += fraction.value / std::pow(10.0, fraction.count);
  }
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    ++at;
    const double exponentSign = ReadSign(text, at);
    value *= std::pow(10.0, exponentSign * ReadDigits(text, at).value);
  }
  return sign * value;
}

}  // namespace talvo
