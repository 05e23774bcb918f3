#pragma once

#include "frame/call.h"

namespace talvo {

// Writes the caller record back into the drop file it was read from, chosen by
// DropFileType. A type that has no format shows "Error writing System File!!" locally; the
// call still ends normally.
void WriteBackDropFile(Call& call);

}  // namespace talvo
