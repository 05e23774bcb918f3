#pragma once

#include "frame/call.h"

namespace talvo {

// Reads the configured drop file into the caller record, or writes the record back to it.
using DropFileAction = void (*)(Call& call);

// What the frame does with one drop-file format at the start and at the end of a call.
struct DropFileHandling {
  DropFileFormat format;
  DropFileAction read;
  DropFileAction write;
};

// The handling of a format code; nullptr for a code that names no format.
const DropFileHandling* DropFileHandlingFor(int dropFileType);

}  // namespace talvo
