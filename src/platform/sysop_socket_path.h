#pragma once

#include <string>

namespace talvo {

// Where the sysop console of the call on `node` listens, from TALVO_SYSOP's value, so one
// value can serve every node: a directory (`isDirectory`) holds each node's own
// `node<N>.sock`; elsewhere `%NODE%` (in any case) stands for the node number.
std::string SysopSocketPath(const std::string& setting, int node, bool isDirectory);

}  // namespace talvo
