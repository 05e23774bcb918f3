#pragma once

#include <string>

namespace talvo {

// Text from outside (a caller's name from the BBS's user record) made safe to write to a log
// the sysop reads on a terminal: each C0 control byte (ESC among them), DEL, and each byte of
// a C1 control as UTF-8 encodes it (C2 80 to C2 9F) becomes '?', byte for byte, so fixed-width
// records keep their width. The bytes 80h-9Fh alone are code page 437 letters (Ä, Å, é, ö ...)
// and stay: no terminal that reads the log as UTF-8 takes them as controls.
std::string WithoutTerminalControls(std::string text);

}  // namespace talvo
