#pragma once

#include <functional>
#include <string>
#include <vector>

namespace talvo {

// The value of an environment variable; empty when it is not set.
using EnvironmentLookup = std::function<std::string(const std::string& name)>;

// The door's configuration file: the drop file's path, the BBS's name, the sysop's first and
// last name, then lines of the door's own.
struct ConfigurationFile {
  std::string dropFilePath;
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  // Lines 5 to 7 as read (empty when the file ends before them).
  std::vector<std::string> furtherLines;
};

// The path with the first %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID%, in that order,
// replaced by the environment's value. The tokens are found in any case; the rest of the
// path keeps the case it was written in.
std::string ReplaceEnvironmentTokens(std::string path, const EnvironmentLookup& environment);

// Reads a configuration file's bytes (lines ended by CR LF, LF or CR, a Ctrl-Z ends it).
// The first four lines are trimmed; a file of fewer than four lines is run-time error 62
// (Input Past End) at the number of the first missing line.
ConfigurationFile ParseConfigurationFile(const std::string& bytes,
                                         const EnvironmentLookup& environment);

}  // namespace talvo
