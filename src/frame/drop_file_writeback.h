#pragma once

#include "frame/call.h"

namespace talvo {

// Writes the caller record back into the drop file it was read from, by DropFileType. Type
// 5 writes nothing; a type that names no format shows "Error writing System File!!" locally
// and the call still ends normally. A writer's run-time error ends through the error trap.
void WriteBackDropFile(Call& call);

}  // namespace talvo
