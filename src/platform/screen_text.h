#pragma once

#include <string>

#include "platform/sysop_console.h"

namespace talvo {

// Rows firstRow..lastRow of the image as UTF-8 lines, without colours and trailing blanks.
std::string ScreenRowsAsUtf8(const ScreenImage& image, int firstRow, int lastRow);

// The last block of non-blank rows at or above the cursor: what the door said last
// ("Returning you to DOS", an error's text).
std::string LastWords(const ScreenImage& image);

// Writes the last words to standard output, so that they stay readable in the normal
// terminal once the console is closed.
void PrintLastWords(const ScreenImage& image);

}  // namespace talvo
