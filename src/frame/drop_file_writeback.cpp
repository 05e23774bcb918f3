#include "frame/drop_file_writeback.h"

#include "frame/error_banner.h"

namespace talvo {

// The formats' writers join here as the formats are added; types 5 and 9 write nothing.
void WriteBackDropFile(Call& call) {
  const int type = call.caller.DropFileType;
  if (type >= kPcboardSys && type <= kTribbsSys)
    return;
  ShowErrorBanner(call.term, "Error writing System File!!", 4);
}

}  // namespace talvo
