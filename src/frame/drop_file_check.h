#pragma once

#include <string>

#include "frame/call.h"

namespace talvo {

// The drop file to open for the configured path (the same name in another case will do).
// When there is none, the sysop reads "Error reading System File!!" and the error trap ends
// the program with error 53 at the format's location.
std::string FindExistingDropFile(Call& call, DropFileFormat format);

}  // namespace talvo
