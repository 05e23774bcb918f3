#pragma once

#include <sys/types.h>

#include <string>

namespace talvo {

// Opens a file of the door's directory as open(2) does, except that a symbolic link is
// followed only when the door's effective user or the owner of the directory holding the
// link owns it: the rule Linux keeps for sticky world-writable directories, applied in
// every directory. So nobody else can point the door's writes (card numbers, counts, logs)
// at a file of their choice. Each link of a chain is held to the rule. The descriptor is
// close-on-exec; -1 with errno set on failure, EACCES for a link refused.
int OpenRefusingForeignLinks(const std::string& path, int flags, mode_t mode);

}  // namespace talvo
