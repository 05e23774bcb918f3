#pragma once

#include <string>
#include <vector>

namespace talvo {

// The lines of a DOS text file's bytes: a line ends at CR LF, LF alone or CR alone, and a
// Ctrl-Z ends the file. At most maxLines lines; the table is padded with empty lines up to
// maxLines, so a line beyond the end of the file is empty.
std::vector<std::string> TextLines(const std::string& bytes, size_t maxLines);

// How many lines the bytes hold, by the same rules; a last line without a line end counts.
size_t LineCount(const std::string& bytes);

// The text without blanks at either end.
std::string TrimBlanks(const std::string& text);

// Like BASIC's MID$: count characters from a 1-based position, empty past the end.
std::string Middle(const std::string& text, size_t position, size_t count);

// The text with the letters a-z in upper case; every other byte, CP437 letters included,
// stays as it is.
std::string UpperCaseLetters(std::string text);

// Lines joined, each ended by CR LF.
std::string DosText(const std::vector<std::string>& lines);

}  // namespace talvo
