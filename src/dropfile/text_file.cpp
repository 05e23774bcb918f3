/*
 * Splits DOS text bytes into lines and holds the small string helpers the drop-file readers and
 * writers share. TextLines and LineCount both go through SplitLines, so they agree on line ends
 * and Ctrl-Z; DosText joins lines back for writing.
 */
#include "dropfile/text_file.h"

namespace talvo {

namespace {

constexpr char kEndOfFile = '\x1a';

// The lines the bytes hold, at most maxLines, without padding.
std::vector<std::string> SplitLines(const std::string& bytes, size_t maxLines) {
  std::vector<std::string> lines;
  std::string line;
  bool lineOpen = false;  // bytes seen since the last line end
  for (size_t at = 0; at < bytes.size() && lines.size() < maxLines; ++at) {
    const char c = bytes[at];
    if (c == kEndOfFile)
      break;
    if (c == '\r' || c == '\n') {
      // CR followed by LF is one line end, so "A\r\nB" gives two lines, not an empty one between
      // them.
      if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
        ++at;
      lines.push_back(line);
      line.clear();
      lineOpen = false;
      continue;
    }
    line += c;
    lineOpen = true;
  }
  // A last line without a line end still counts, but bytes that stop right after a line end add no
  // empty line.
  if (lineOpen && lines.size() < maxLines)
    lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> TextLines(const std::string& bytes, size_t maxLines) {
  std::vector<std::string> lines = SplitLines(bytes, maxLines);
  // Pads with empty strings so callers may index any line up to maxLines.
  lines.resize(maxLines);
  return lines;
}

size_t LineCount(const std::string& bytes) {
  return SplitLines(bytes, bytes.size()).size();
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Middle(const std::string& text, size_t position, size_t count) {
  // Position counts from 1: Middle("ABCDE", 2, 3) gives "BCD".
  return position > text.size() ? std::string() : text.substr(position - 1, count);
}

std::string UpperCaseLetters(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace talvo
