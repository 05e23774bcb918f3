#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "term/screen.h"

namespace talvo {

// The console device: the ANSI driver that every mirrored byte string goes through
// (ESC [ r ; c f / H, ESC [ .. m, ESC [ 2 J, ESC [ 0 K, CR, LF, BS, BEL and printable bytes).
// Keeps its parse state between writes, so a sequence may be split across two writes.
class ConsoleDevice {
 public:
  void Write(Screen& screen, std::string_view bytes);

 private:
  enum class State { kGround, kEscape, kEscapeIntermediate, kCsi, kCsiIgnore };
  // Outside input decides what arrives here, so a sequence holds a bounded number of
  // parameters of bounded size; anything longer is dropped as malformed.
  static constexpr int kMaxParameters = 16;
  static constexpr int kMaxParameterValue = 9999;
  static constexpr int kAbsent = -1;

  void Step(Screen& screen, uint8_t byte);
  void Ground(Screen& screen, uint8_t byte);
  // Each returns false when the byte does not belong to the sequence and is input of its own.
  bool Escape(uint8_t byte);
  bool CsiParameter(uint8_t byte);
  void Dispatch(Screen& screen, uint8_t final);
  // The parameter at index, or fallback when it was left out.
  int Parameter(int index, int fallback) const;
  // A count or coordinate: left out or 0 both mean 1.
  int Count(int index) const;

  void CSI_CUP(Screen& screen);
  void CSI_CUU(Screen& screen);
  void CSI_CUD(Screen& screen);
  void CSI_CUF(Screen& screen);
  void CSI_CUB(Screen& screen);
  void CSI_ED(Screen& screen);
  void CSI_EL(Screen& screen);
  void CSI_SGR(Screen& screen);
  void CSI_SCP(const Screen& screen);
  void CSI_RCP(Screen& screen);

  State state_ = State::kGround;
  std::array<int, kMaxParameters> parameters_{};
  int parameterCount_ = 0;
  int savedRow_ = 1;
  int savedColumn_ = 1;
};

}  // namespace talvo
