/*
 * Turns the command-line words into options in one pass. Flags are matched as whole words after
 * trimming and upper-casing, and the IRQ is chosen afterwards from what the pass found.
 */
#include "frame/command_line.h"

#include "dropfile/number_conversion.h"
#include "dropfile/text_file.h"

namespace talvo {

CommandLineOptions ParseCommandLine(const std::vector<std::string>& words,
                                    const std::string& irqVariable) {
  CommandLineOptions options;
  if (words.empty())
    return options;
  options.configPath = TrimBlanks(words.front());
  options.local = UpperCaseLetters(options.configPath) == "LOCAL";

  const std::string* firstSlashWord = nullptr;
  bool starWord = false;
  bool irqWord = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string word = UpperCaseLetters(TrimBlanks(words[i]));
    if (word == "LOCAL")
      options.local = true;
    if (word == "/FD")
      options.fossil = true;
    if (word == "*")
      starWord = true;
    if (word == "%IRQ%")
      irqWord = true;
    // This points into words, not the upper-cased copy, so the IRQ is parsed from the word as
    // given. Only the first slash word counts: for "cfg /5 /FD" it is "/5".
    if (!firstSlashWord && !word.empty() && word.front() == '/')
      firstSlashWord = &words[i];
  }

  // %IRQ% takes the environment's value only when a slash word or * also stands on the line.
  // Otherwise the IRQ is read from the two characters after the first slash word's slash, e.g.
  // "15" for "/15x".
  if (irqWord && (firstSlashWord || starWord)) {
    options.irq = Int16Value(irqVariable, 0);
  } else if (firstSlashWord) {
    const std::string word = TrimBlanks(*firstSlashWord);
    options.irq = Int16Value(word.substr(1, 2), 0);
  }
  return options;
}

}  // namespace talvo
