/*
 * Builds a node's socket path from the setting: a directory gets its own node file, any other
 * value has each `%NODE%`, in any letter case, replaced by the node number.
 */
#include "platform/sysop_socket_path.h"

#include <algorithm>
#include <cctype>

namespace talvo {
namespace {

constexpr char kNodeToken[] = "%NODE%";
constexpr std::size_t kNodeTokenLength = sizeof kNodeToken - 1;

bool NodeTokenAt(const std::string& text, std::size_t at) {
  // Too few characters left for the token means no match, so the comparison never reads past the
  // end.
  if (text.size() - at < kNodeTokenLength)
    return false;
  return std::equal(kNodeToken, kNodeToken + kNodeTokenLength, text.begin() + at,
                    [](char token, char given) {
                      return token == std::toupper(static_cast<unsigned char>(given));
                    });
}

}  // namespace

std::string SysopSocketPath(const std::string& setting, int node, bool isDirectory) {
  const std::string number = std::to_string(node);
  if (isDirectory) {
    const bool endsInSlash = !setting.empty() && setting.back() == '/';
    // Node 3 in "/run/talvo" or "/run/talvo/" gives "/run/talvo/node3.sock".
    return setting + (endsInSlash ? "" : "/") + "node" + number + ".sock";
  }
  std::string path;
  // "s%node%.sock" for node 2 gives "s2.sock".
  for (std::size_t at = 0; at < setting.size();) {
    if (NodeTokenAt(setting, at)) {
      path += number;
      at += kNodeTokenLength;
    } else {
      path += setting[at++];
    }
  }
  return path;
}

}  // namespace talvo
