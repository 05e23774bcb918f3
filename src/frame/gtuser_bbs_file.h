#pragma once

#include "frame/call.h"

namespace talvo {

// GTUSER.BBS at the configured path into the caller record: the existence check and the
// file's one line. The port and node came from the configuration file before.
void ReadGtuserBbsFile(Call& call);

}  // namespace talvo
