/*
 * Lets the caller download the order form: it is zipped, sent with the protocol the caller picks,
 * the archive is removed and the download is logged. The door keeps the legacy command lines and
 * translates each into an argv that runChild executes here. One protocol table therefore serves
 * the menu, the driver commands and their translation. Each way out of the download marks the
 * state so that FinishCall records no order.
 */
#include "door/order_form_download.h"

#include <unistd.h>

#include "door/answers.h"
#include "door/finish_call.h"
#include "frame/call_signals.h"
#include "frame/lock_wait.h"
#include "platform/locked_file.h"
#include "platform/log_text.h"
#include "serial/line_signals.h"
#include "term/line_ends.h"
#include "term/screen_routines.h"
#include "term/show_text.h"

namespace talvo {

namespace {

constexpr char kFormName[] = "orrery.frm";
constexpr char kArchiveName[] = "orrery.zip";
constexpr int kLogPauseSeconds = 2;

// One menu entry: key is shown in brackets and followed by menuRest, so 'Z' with "modem" reads
// (Z)modem.
struct Protocol {
  char key;
  const char* menuRest;
  const char* tail;
  std::vector<std::string> transferArgv;
};

// The protocol menu in its order. The driver's tail is what the door builds into its command;
// the transfer argv is the lrzsz program and options that do the same transfer here.
const std::vector<Protocol>& Protocols() {
  static const std::vector<Protocol> kProtocols = {
      {'Z', "modem", "ha bo z pb1 sz -r -m orrery.zip", {"sz", "-r", kArchiveName}},
      {'X', "modem-1K", "sx -k orrery.zip", {"sx", "-k", kArchiveName}},
      {'Y', "modem", "sb -k orrery.zip", {"sb", "-k", kArchiveName}},
      {'C', "RC/Xmodem", "sx orrery.zip", {"sx", kArchiveName}},
      {'G', "Ymodem-G (Reg. DSZ only)", "sb -g orrery.zip", {"sb", kArchiveName}},
      {'A', "bort = Quit to BBS", "", {}},
  };
  return kProtocols;
}

// Entries without a transfer argv, such as the A entry, are never found, so their key yields no
// command.
const Protocol* FindProtocol(char key) {
  for (const Protocol& protocol : Protocols()) {
    if (protocol.key == key && !protocol.transferArgv.empty())
      return &protocol;
  }
  return nullptr;
}

// Keeps the last two decimal digits: 7 gives "07" and 123 gives "23".
std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

void ShowProtocolMenu(Terminal& term) {
  for (const Protocol& protocol : Protocols()) {
    ShowText(term, " (", TextStyle(15));
    ShowText(term, std::string(1, protocol.key), TextStyle(12));
    ShowText(term, ")", TextStyle(15));
    ShowText(term, protocol.menuRest, TextStyle(14).Nl());
  }
}

// One step's screen: cleared, then its notice.
void Announce(Terminal& term, const std::string& notice, int colour) {
  ClearScreen(term);
  ShowText(term, notice, TextStyle(colour).Nl());
}

[[noreturn]] void FinishWithoutOrder(Door& door) {
  door.state.OrderStatus = OrderRecording::kNothingMore;
  FinishCall(door);
}

// A signal that ends the call also ends an outside program the door is waiting for; the
// archive is not left behind.
void EndCallIfSignalledDuringDownload(Call& call) {
  // Returns at once when no call-end signal has arrived; otherwise the archive is removed before
  // EndCallIfSignalled handles the signal.
  if (!CallEndSignalled())
    return;
  unlink(kArchiveName);
  EndCallIfSignalled(call);
}

// The transfer program's exit status tells whether the caller has the form; a failed
// transfer is told as such and not logged as a download.
[[noreturn]] void FinishFailedTransfer(Door& door) {
  Terminal& term = door.call.term;
  Announce(term, "Transfer failed - orrery.zip was not sent. Please wait till I tidy up...", 12);
  unlink(kArchiveName);
  Delay(term, kLogPauseSeconds);
  ClearScreen(term);
  FinishWithoutOrder(door);
}

}  // namespace

DownloadCommands BuildDownloadCommands(int comPort) {
  // The driver prefix ends in " pB4096 ", the marker TranslatedArgv splits on to find the
  // protocol's tail.
  return DownloadCommands{"pkzip -u orrery orrery.frm",
                          "dsz port " + std::to_string(comPort) + " pB4096 ", "del orrery.zip"};
}

std::string ProtocolTail(char key) {
  const Protocol* protocol = FindProtocol(key);
  return protocol ? protocol->tail : "";
}

std::string ProtocolCommand(const DownloadCommands& commands, char key) {
  const std::string tail = ProtocolTail(key);
  return tail.empty() ? "" : commands.protocolPrefix + tail;
}

std::vector<std::string> TranslatedArgv(const std::string& command) {
  // The archive command does not depend on the port, so the command built for port 0 serves for
  // the comparison.
  if (command == BuildDownloadCommands(0).archive)
    return {"zip", "-u", "orrery", kFormName};
  const std::string driver = "dsz port ";
  const std::string rate = " pB4096 ";
  // For port 2 and key X, "dsz port 2 pB4096 sx -k orrery.zip" passes both checks, and its tail
  // "sx -k orrery.zip" maps to {"sx", "-k", "orrery.zip"}.
  const size_t rateAt = command.find(rate);
  if (command.rfind(driver, 0) != 0 || rateAt == std::string::npos)
    return {};
  const std::string tail = command.substr(rateAt + rate.size());
  for (const Protocol& protocol : Protocols()) {
    if (!protocol.transferArgv.empty() && tail == protocol.tail)
      return protocol.transferArgv;
  }
  return {};
}

std::string DeletedFile(const std::string& command) {
  const std::string del = "del ";
  // "del orrery.zip" gives "orrery.zip"; a command not starting with "del " gives an empty name.
  return command.rfind(del, 0) == 0 ? command.substr(del.size()) : "";
}

std::string DownloadLogLine(const std::string& userName, const ClockTime& when) {
  const std::string text = WithoutTerminalControls(userName) + ", on " + DateText(when) + ", at " +
                           TwoDigits(when.hour) + ":" + TwoDigits(when.minute) + "," +
                           " Downloaded the " + "orrery.zip file.";
  // The line is quoted and ended with CR LF; a time of 9:05 shows as "at 09:05".
  return "\"" + text + "\"\r\n";
}

void DownloadOrderForm(Door& door) {
  Call& call = door.call;
  Terminal& term = call.term;
  ClearScreen(term);
  const DownloadCommands commands = BuildDownloadCommands(call.caller.ComPort);

  ShowText(term, "Select a protocol to download {ORRERY.ZIP{", TextStyle(11).Nl().Mk());
  ShowText(term, "You can then mail in your subscription!", TextStyle(11).Nl());
  NewLines(term, 1);
  ShowProtocolMenu(term);
  NewLines(term, 1);
  // The answer is upper-cased so that z picks Z; an answer of any length but one character gives
  // no command.
  const std::string answer = UpperCaseLetters(Ask(call, " Your Selection? ", TextStyle(15)));
  const std::string protocolCommand =
      answer.size() == 1 ? ProtocolCommand(commands, answer[0]) : "";
  // Abort, an unknown key or a longer answer leaves without a transfer and without an order.
  if (protocolCommand.empty())
    FinishWithoutOrder(door);

  Announce(term, "Zipping orrery.zip - Please hold on a second...", 14);
  door.runChild(TranslatedArgv(commands.archive), ChildStdio{});
  // Checked after each outside program, since a call-end signal also stops the program being
  // waited for.
  EndCallIfSignalledDuringDownload(call);
  Announce(term, "Starting transfer of orrery.zip", 12);
  // Only the transfer program gets the line's descriptors, so it alone talks to the caller's
  // terminal; the archiver runs with ChildStdio{}.
  const int transferStatus =
      door.runChild(TranslatedArgv(protocolCommand),
                    ChildStdio{term.line.ChildInputFd(), term.line.ChildOutputFd()});
  EndCallIfSignalledDuringDownload(call);
  // Any nonzero exit status counts as a failed transfer: the archive is removed and nothing is
  // logged.
  if (transferStatus != 0)
    FinishFailedTransfer(door);
  Announce(term, "Tranfer completed. Please wait till I tidy up...", 15);
  // The file removed is the one the clean-up command names, orrery.zip.
  unlink(DeletedFile(commands.cleanUp).c_str());
  Announce(term, "Please wait a second.. writing log for Sysop...", 15);
  Delay(term, kLogPauseSeconds);
  // The log line is appended with the call's lock wait, so it queues behind other writers of
  // talvo.log.
  AppendRecord(kDownloadLogName, DownloadLogLine(call.caller.UserName, term.clock.Now()),
               CallLockWait(call));
  ClearScreen(term);
  // A completed download is not an order, so nothing is recorded at the end.
  FinishWithoutOrder(door);
}

}  // namespace talvo
