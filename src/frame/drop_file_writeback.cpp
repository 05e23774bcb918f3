#include "frame/drop_file_writeback.h"

#include "frame/drop_file_formats.h"
#include "frame/error_banner.h"
#include "frame/error_handlers.h"

namespace talvo {

namespace {

// A format code that no reader sets and that has nothing to write.
constexpr int kNothingToWrite = 5;

}  // namespace

void WriteBackDropFile(Call& call) {
  const int type = call.caller.DropFileType;
  if (type == kNothingToWrite)
    return;
  const DropFileHandling* handling = DropFileHandlingFor(type);
  if (!handling) {
    ShowErrorBanner(call.term, "Error writing System File!!", 4);
    return;
  }
  try {
    handling->write(call);
  } catch (const RunTimeError& error) {
    DropFileErrorHandler(call, error);
  }
}

}  // namespace talvo
