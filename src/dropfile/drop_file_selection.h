#pragma once

#include <string>

#include "dropfile/caller_record.h"

namespace talvo {

// The reader for a drop-file path, by the end of its name (compared upper-cased);
// kNoDropFile when the name is none of the known ones.
DropFileFormat SelectDropFileFormat(const std::string& dropFilePath);

// The path to open: the path itself when it exists, else a file of the same name in any
// case in the same directory (BBSes write DOOR.SYS or door.sys), else the path unchanged.
std::string FindDropFile(const std::string& dropFilePath);

// The location number a reader reports when its file is missing (DOOR.SYS 30, ...).
int DropFileLocation(DropFileFormat format);

// The location number a text format's writer reports when the write-back fails: one past
// the reader's (DOOR.SYS 31, ...), so LINTEL.ERR tells the two apart.
int DropFileWriteLocation(DropFileFormat format);

}  // namespace talvo
