#pragma once

#include "frame/call.h"

namespace talvo {

// CALLINFO.BBS at the configured path into the caller record: the existence check, then the
// file's 36 lines.
void ReadCallinfoBbsFile(Call& call);

// The caller record back into the CALLINFO.BBS that was read, replaced whole by 36 lines.
void WriteCallinfoBbsFile(Call& call);

}  // namespace talvo
