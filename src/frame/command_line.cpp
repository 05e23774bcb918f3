#include "frame/command_line.h"

#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"

namespace talvo {

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

CommandLineOptions ParseCommandLine(const std::vector<std::string>& words,
                                    const std::string& irqVariable) {
  CommandLineOptions options;
  if (words.empty())
    return options;
  options.configPath = Trimmed(words.front());
  options.local = UpperCaseLetters(options.configPath) == "LOCAL";

  const std::string* firstSlashWord = nullptr;
  bool starWord = false;
  bool irqWord = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string word = UpperCaseLetters(Trimmed(words[i]));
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
    options.irq = Int16Value(irqVariable, 0);
  } else if (firstSlashWord) {
    const std::string word = Trimmed(*firstSlashWord);
    options.irq = Int16Value(word.substr(1, 2), 0);
  }
  return options;
}

}  // namespace talvo
