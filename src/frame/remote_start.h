#pragma once

#include "frame/call.h"

namespace talvo {

// Ends a start that cannot go on: neither 0 nor a log-off code a BBS would act on.
constexpr int kStartFailedExitCode = 3;

// Reads the configuration file named on the command line and has the drop file it names
// read into the caller record. A drop-file name the door does not read ends the program
// with kStartFailedExitCode before the caller's line is opened.
void ReadConfigurationAndDropFile(Call& call);

}  // namespace talvo
