#include "frame/configuration_file.h"

#include "dropfile/text_file.h"
#include "frame/frame_text.h"
#include "platform/call_end.h"

namespace talvo {

namespace {

constexpr int kInputPastEnd = 62;
constexpr size_t kFrameLines = 4;
constexpr size_t kLinesRead = 7;
constexpr char kEndOfFile = '\x1a';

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

// Lines as the text readers count them: a line end is CR LF, CR or LF, a Ctrl-Z ends the
// text, and a last line without a line end still counts.
size_t CountLines(const std::string& bytes) {
  size_t lines = 0;
  bool lineOpen = false;
  for (size_t at = 0; at < bytes.size() && bytes[at] != kEndOfFile; ++at) {
    const char c = bytes[at];
    if (c != '\r' && c != '\n') {
      lineOpen = true;
      continue;
    }
    if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
      ++at;
    ++lines;
    lineOpen = false;
  }
  return lines + (lineOpen ? 1 : 0);
}

}  // namespace

std::string ReplaceEnvironmentTokens(std::string path, const EnvironmentLookup& environment) {
  for (const EnvironmentToken& entry : kTokens) {
    const std::string token = entry.token;
    const size_t at = UpperCase(path).find(token);
    if (at != std::string::npos)
      path.replace(at, token.size(), environment(entry.variable));
  }
  return path;
}

ConfigurationFile ParseConfigurationFile(const std::string& bytes,
                                         const EnvironmentLookup& environment) {
  const size_t present = CountLines(bytes);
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
