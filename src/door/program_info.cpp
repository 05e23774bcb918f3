/*
 * Provides the texts printed for --help, for a start without arguments, and for --version.
 */
#include "door/program_info.h"

namespace talvo {

namespace {

// The synopsis opens both the full and the short usage, so the two stay alike.
constexpr char kSynopsis[] = "Usage: talvo CONFIG-FILE [/FD] [/n | * | %IRQ%]\n";

}  // namespace

std::string UsageText() {
  return std::string(kSynopsis) +
         "       talvo LOCAL\n"
         "       talvo --sysop SOCKET\n"
         "       talvo --help | --version\n"
         "\n"
         "CONFIG-FILE names the caller's drop file on its first line; /FD takes the caller on\n"
         "standard input and output (a stdio door), without it the serial port the drop file\n"
         "names is opened (TALVO_COMDEV overrides the device). LOCAL starts a call at this\n"
         "terminal. --sysop attaches to the door whose TALVO_SYSOP names SOCKET.\n";
}

std::string ShortUsage() {
  return std::string(kSynopsis) + "Try 'talvo --help' for more information.\n";
}

std::string VersionText() {
  // Gives "talvo 5.4" followed by a newline.
  return std::string("talvo ") + kTalvoVersion + "\n";
}

}  // namespace talvo
