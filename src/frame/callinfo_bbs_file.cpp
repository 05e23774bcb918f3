/*
 * Joins CALLINFO.BBS to the call: reading sets the format code and keeps the path actually found,
 * and writing later replaces that same path with the record's text.
 */
#include "frame/callinfo_bbs_file.h"

#include "dropfile/callinfo_bbs.h"
#include "dropfile/drop_file_selection.h"
#include "frame/drop_file_check.h"
#include "platform/file_io.h"

namespace talvo {

void ReadCallinfoBbsFile(Call& call) {
  call.caller.DropFileType = kCallinfoBbs;
  const std::string path = FindExistingDropFile(call, kCallinfoBbs);
  ReadCallinfoBbs(ReadWholeFile(path, DropFileLocation(kCallinfoBbs)), call.caller);
  call.frame.DropFileFound = path;
}

void WriteCallinfoBbsFile(Call& call) {
  ReplaceFile(call.frame.DropFileFound, WriteCallinfoBbs(call.caller),
              DropFileWriteLocation(kCallinfoBbs));
}

}  // namespace talvo
