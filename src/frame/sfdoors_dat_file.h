#pragma once

#include "frame/call.h"

namespace talvo {

// SFDOORS.DAT at the configured path into the caller record, after the existence check.
void ReadSfdoorsDatFile(Call& call);

// The caller record back into the SFDOORS.DAT that was read, replaced whole.
void WriteSfdoorsDatFile(Call& call);

}  // namespace talvo
