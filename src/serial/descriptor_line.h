#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string>

#include "serial/line.h"

namespace talvo {

// The byte stream of a line on file descriptors (a terminal, a socket, a pipe or a serial
// device): received bytes are buffered here, a send writes every byte, and the carrier is
// lost once the peer is gone (end of file, EIO, EPIPE, a hang-up), SIGHUP or SIGPIPE arrived,
// or the modem reports no carrier. While no descriptors are attached it sends nothing,
// receives nothing and never loses a carrier, like a closed port.
class DescriptorLine : public Line {
 public:
  // Received bytes kept here at most; beyond them the kernel's buffer holds the rest.
  static constexpr size_t kReceiveBufferBytes = 4096;

  bool TakeCarrierEvent() override;
  bool CharWaiting() override;
  int ReadChar() override;
  void SendString(const std::string& bytes) override;
  void PurgeInput() override;
  bool CarrierLost() override;
  int PollFd() const override;
  int ChildInputFd() const override { return inputFd_; }
  int ChildOutputFd() const override { return outputFd_; }

 protected:
  // Starts reading inputFd and writing outputFd (they may be one descriptor). The carrier
  // event may be raised once from now on.
  void Attach(int inputFd, int outputFd);
  void Detach();
  bool Attached() const { return inputFd_ >= 0; }
  // False when the modem reports no carrier; a line without modem lines always has one.
  virtual bool ModemCarrierPresent() { return true; }

 private:
  // Moves what the kernel holds into the buffer, without waiting; notes a peer that is gone.
  void Fill();
  // Fill, and a look for an error on a separate output descriptor.
  void Watch();
  bool CarrierGone();
  void RaiseCarrierEvent();
  bool WaitWritable();
  ssize_t WriteSome(const char* bytes, size_t count);

  int inputFd_ = -1;
  int outputFd_ = -1;
  bool outputIsSocket_ = false;
  std::deque<unsigned char> received_;
  bool peerGone_ = false;
  bool eventRaised_ = false;
  bool eventPending_ = false;
};

}  // namespace talvo
