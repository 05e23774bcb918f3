#pragma once

namespace talvo {

// A descriptor that polls readable while something already taken in (keys decoded and held
// back) waits to be handed out, so a wait on the input wakes for it too.
class ReadySignal {
 public:
  ReadySignal();
  ~ReadySignal();
  ReadySignal(const ReadySignal&) = delete;
  ReadySignal& operator=(const ReadySignal&) = delete;

  int Fd() const { return fd_; }
  void Set(bool ready);

 private:
  int fd_ = -1;
};

}  // namespace talvo
