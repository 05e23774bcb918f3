#include "frame/command_line.h"

#include <cmath>
#include <cstdint>

#include "frame/frame_text.h"
#include "platform/call_end.h"

namespace talvo {

namespace {

constexpr int kOverflowError = 6;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int NumericValue(const std::string& text) {
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos)
    return 0;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
  }
  double value = 0;
  double scale = 0;  // 0 before the decimal point, then the weight of the next digit
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && scale == 0) {
      scale = 0.1;
    } else if (IsDigit(c) && scale == 0) {
      value = value * 10 + (c - '0');
    } else if (IsDigit(c)) {
      value += (c - '0') * scale;
      scale /= 10;
    } else {
      break;
    }
    if (value > INT16_MAX + 1.0)
      break;
  }
  const double rounded = std::round(negative ? -value : value);
  if (rounded < INT16_MIN || rounded > INT16_MAX)
    throw RunTimeError{kOverflowError, 0};
  return static_cast<int>(rounded);
}

CommandLineOptions ParseCommandLine(const std::vector<std::string>& words,
                                    const std::string& irqVariable) {
  CommandLineOptions options;
  if (words.empty())
    return options;
  options.configPath = Trimmed(words.front());
  options.local = UpperCase(options.configPath) == "LOCAL";

  const std::string* firstSlashWord = nullptr;
  bool starWord = false;
  bool irqWord = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string word = UpperCase(Trimmed(words[i]));
    if (word == "LOCAL")
      options.local = true;
    if (word == "/FD")
      options.fossil = true;
    if (word == "*")
      starWord = true;
    if (word == "%IRQ%")
      irqWord = true;
    if (!firstSlashWord && !word.empty() && word.front() == '/')
      firstSlashWord = &words[i];
  }

  if (irqWord && (firstSlashWord || starWord)) {
    options.irq = NumericValue(irqVariable);
  } else if (firstSlashWord) {
    const std::string word = Trimmed(*firstSlashWord);
    options.irq = NumericValue(word.substr(1, 2));
  }
  return options;
}

}  // namespace talvo
