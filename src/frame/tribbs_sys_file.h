#pragma once

#include "frame/call.h"

namespace talvo {

// TRIBBS.SYS at the configured path into the caller record, after the existence check.
void ReadTribbsSysFile(Call& call);

// The caller record back into the TRIBBS.SYS that was read, replaced whole.
void WriteTribbsSysFile(Call& call);

}  // namespace talvo
