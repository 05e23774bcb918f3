/*
 * Reads SFDOORS.DAT into the caller record, parsed against the current time, and keeps the path
 * found so that the write later replaces that very file.
 */
#include "frame/sfdoors_dat_file.h"

#include "dropfile/drop_file_selection.h"
#include "dropfile/sfdoors_dat.h"
#include "frame/drop_file_check.h"
#include "platform/file_io.h"

namespace talvo {

void ReadSfdoorsDatFile(Call& call) {
  call.caller.DropFileType = kSfdoorsDat;
  const std::string path = FindExistingDropFile(call, kSfdoorsDat);
  ReadSfdoorsDat(ReadWholeFile(path, DropFileLocation(kSfdoorsDat)), call.caller,
                 call.term.clock.Now());
  // Reached only when the parse did not throw.
  call.frame.DropFileFound = path;
}

void WriteSfdoorsDatFile(Call& call) {
  ReplaceFile(call.frame.DropFileFound, WriteSfdoorsDat(call.caller),
              DropFileWriteLocation(kSfdoorsDat));
}

}  // namespace talvo
