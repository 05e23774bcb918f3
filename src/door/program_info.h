#pragma once

#include <string>

namespace talvo {

// The program's version number, shown on the status line and by --version.
inline constexpr char kTalvoVersion[] = "5.4";

// What --help prints.
std::string UsageText();
// The reminder printed on standard error when the program is started without arguments.
std::string ShortUsage();
// The one line printed by --version.
std::string VersionText();

}  // namespace talvo
