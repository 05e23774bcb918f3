#pragma once

#include "frame/call.h"

namespace talvo {

// DORINFOx.DEF at the configured path into the caller record: the existence check, then the
// file's 13 lines, the node number taken from the configured name.
void ReadDorinfoDefFile(Call& call);

// The caller record back into the DORINFOx.DEF that was read, replaced whole.
void WriteDorinfoDefFile(Call& call);

}  // namespace talvo
