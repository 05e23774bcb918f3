/*
 * Reads TRIBBS.SYS into the caller record, parsed against the current time, and keeps the path
 * found so that the write later replaces that very file.
 */
#include "frame/tribbs_sys_file.h"

#include "dropfile/drop_file_selection.h"
#include "dropfile/tribbs_sys.h"
#include "frame/drop_file_check.h"
#include "platform/file_io.h"

namespace talvo {

void ReadTribbsSysFile(Call& call) {
  call.caller.DropFileType = kTribbsSys;
  const std::string path = FindExistingDropFile(call, kTribbsSys);
  ReadTribbsSys(ReadWholeFile(path, DropFileLocation(kTribbsSys)), call.caller,
                call.term.clock.Now());
  // Reached only when the parse did not throw.
  call.frame.DropFileFound = path;
}

void WriteTribbsSysFile(Call& call) {
  ReplaceFile(call.frame.DropFileFound, WriteTribbsSys(call.caller),
              DropFileWriteLocation(kTribbsSys));
}

}  // namespace talvo
