#pragma once

#include "frame/call.h"

namespace talvo {

// Ends a start that cannot go on: neither 0 nor a log-off code a BBS would act on.
constexpr int kStartFailedExitCode = 3;

// Reads the configuration file named on the command line and the drop file it names into
// the caller record. Remote calls are not built yet: this says so on the local screen and
// ends the program with kStartFailedExitCode.
void ReadConfigurationAndDropFile(Call& call);

}  // namespace talvo
