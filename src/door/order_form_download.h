#pragma once

#include <string>
#include <vector>

#include "door/door_state.h"

namespace talvo {

// The download's log in the door's directory.
constexpr char kDownloadLogName[] = "talvo.log";

// The three command lines of a download, as the door shows and logs them.
struct DownloadCommands {
  std::string archive;
  // The protocol driver's command up to the protocol's own part.
  std::string protocolPrefix;
  std::string cleanUp;
};

DownloadCommands BuildDownloadCommands(int comPort);

// The protocol part for a menu key (upper case); empty for a key that is no protocol.
std::string ProtocolTail(char key);

// The protocol driver's whole command for a key; empty for a key that is no protocol.
std::string ProtocolCommand(const DownloadCommands& commands, char key);

// How a download command is carried out here: the archiver's command becomes Info-ZIP zip
// with the same arguments, the protocol driver's command the lrzsz program and options that
// make its protocol. Empty for any other command.
std::vector<std::string> TranslatedArgv(const std::string& command);

// The file a clean-up command deletes; empty for any other command.
std::string DeletedFile(const std::string& command);

// The quoted talvo.log line for a caller's download at a time, CR LF included; the name
// has no byte left that a terminal would act on.
std::string DownloadLogLine(const std::string& userName, const ClockTime& when);

// The order form offered for download from the menu: zipped, sent in the protocol the caller
// picks, tidied up and logged. Never returns.
[[noreturn]] void DownloadOrderForm(Door& door);

}  // namespace talvo
