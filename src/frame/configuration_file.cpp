/*
 * Reads the door's configuration file. The line count is checked first, then up to seven lines are
 * taken; the first four are trimmed, and the first one also has its environment tokens replaced.
 */
#include "frame/configuration_file.h"

#include "dropfile/text_file.h"
#include "platform/call_end.h"

namespace talvo {

namespace {

constexpr int kInputPastEnd = 62;
constexpr size_t kFrameLines = 4;
constexpr size_t kLinesRead = 7;

struct EnvironmentToken {
  const char* token;
  const char* variable;
};

constexpr EnvironmentToken kTokens[] = {
    {"%PCBDRIVE%", "PCBDRIVE"},
    {"%PCBDIR%", "PCBDIR"},
    {"%PCBNODE%", "PCBNODE"},
    {"%WCNODEID%", "WCNODEID"},
};

}  // namespace

std::string ReplaceEnvironmentTokens(std::string path, const EnvironmentLookup& environment) {
  for (const EnvironmentToken& entry : kTokens) {
    const std::string token = entry.token;
    // Upper-casing keeps each character in its place, so the offset found in the copy is the one
    // to replace in path. Only the first occurrence of each token is replaced.
    const size_t at = UpperCaseLetters(path).find(token);
    if (at != std::string::npos)
      path.replace(at, token.size(), environment(entry.variable));
  }
  return path;
}

ConfigurationFile ParseConfigurationFile(const std::string& bytes,
                                         const EnvironmentLookup& environment) {
  const size_t present = LineCount(bytes);
  if (present < kFrameLines)
    throw RunTimeError{kInputPastEnd, static_cast<int>(present) + 1};
  const std::vector<std::string> lines = TextLines(bytes, kLinesRead);
  ConfigurationFile file;
  file.dropFilePath = ReplaceEnvironmentTokens(TrimBlanks(lines[0]), environment);
  file.bbsName = TrimBlanks(lines[1]);
  file.sysopFirstName = TrimBlanks(lines[2]);
  file.sysopLastName = TrimBlanks(lines[3]);
  file.furtherLines.assign(lines.begin() + kFrameLines, lines.end());
  return file;
}

}  // namespace talvo
