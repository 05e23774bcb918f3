/*
 * Reads GTUSER.BBS into the caller record, stamped with the current clock time, then keeps the
 * path that was found in the frame.
 */
#include "frame/gtuser_bbs_file.h"

#include "dropfile/drop_file_selection.h"
#include "dropfile/gtuser_bbs.h"
#include "frame/drop_file_check.h"
#include "platform/file_io.h"

namespace talvo {

void ReadGtuserBbsFile(Call& call) {
  call.caller.DropFileType = kGtuserBbs;
  const std::string path = FindExistingDropFile(call, kGtuserBbs);
  ReadGtuserBbs(ReadWholeFile(path, DropFileLocation(kGtuserBbs)), call.caller,
                call.term.clock.Now());
  // Set only after the read has returned without throwing.
  call.frame.DropFileFound = path;
}

}  // namespace talvo
