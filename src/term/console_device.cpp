/*
 * Interprets a byte stream as a small ANSI terminal and turns it into Screen calls. Step drives a
 * state machine kept in state_ across writes. Ground handles plain and control bytes, Escape and
 * CsiParameter collect a sequence, and Dispatch runs the CSI_ handler for the final byte.
 * Parameters are parsed into parameters_ and parameterCount_, then read back through Parameter and
 * Count. Any byte that does not fit the current sequence drops back to ground and is handled
 * there.
 */
#include "term/console_device.h"

#include <algorithm>

namespace talvo {

namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEscape = 27;

constexpr uint8_t kDefaultAttribute = 0x07;
constexpr uint8_t kBrightBit = 0x08;
constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kForegroundBits = 0x07;
constexpr uint8_t kBackgroundBits = 0x70;

// ANSI numbers its colours red first, the PC palette blue first.
constexpr uint8_t kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

bool IsFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

bool IsEscapeFinal(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x7E;
}

bool IsDigit(uint8_t byte) {
  return byte >= '0' && byte <= '9';
}

}  // namespace

void ConsoleDevice::Write(Screen& screen, std::string_view bytes) {
  for (const char c : bytes) Step(screen, static_cast<uint8_t>(c));
}

void ConsoleDevice::Step(Screen& screen, uint8_t byte) {
  switch (state_) {
    case State::kGround:
      Ground(screen, byte);
      return;
    case State::kEscape:
    case State::kEscapeIntermediate:
      if (Escape(byte))
        return;
      break;
    case State::kCsi:
    case State::kCsiIgnore:
      // In kCsiIgnore the final byte still ends the sequence but runs nothing.
      if (IsFinal(byte)) {
        if (state_ == State::kCsi)
          Dispatch(screen, byte);
        state_ = State::kGround;
        return;
      }
      if (CsiParameter(byte))
        return;
      break;
  }
  // A control or high byte breaks off the sequence and then counts on its own.
  state_ = State::kGround;
  Ground(screen, byte);
}

void ConsoleDevice::Ground(Screen& screen, uint8_t byte) {
  switch (byte) {
    case kEscape:
      state_ = State::kEscape;
      return;
    case kCarriageReturn:
      screen.CarriageReturn();
      return;
    case kLineFeed:
      screen.LineFeed();
      return;
    case kBackspace:
      screen.Locate(screen.Row(), screen.Column() - 1);
      return;
    case kBell:
      screen.Ring();
      return;
    default:
      screen.PutCharacter(byte);
  }
}

bool ConsoleDevice::Escape(uint8_t byte) {
  if (byte == '[' && state_ == State::kEscape) {
    state_ = State::kCsi;
    // An empty "ESC [" starts with one absent parameter, so "ESC [ m" is read as a single
    // parameter left out.
    parameters_.fill(kAbsent);
    parameterCount_ = 1;
    return true;
  }
  if (IsIntermediate(byte)) {
    state_ = State::kEscapeIntermediate;
    return true;
  }
  // Any byte from 0x30 to 0x7E after ESC (or after its intermediates) ends a sequence that is not
  // acted on.
  if (IsEscapeFinal(byte)) {
    // A sequence this driver does not know: swallowed whole.
    state_ = State::kGround;
    return true;
  }
  return false;
}

bool ConsoleDevice::CsiParameter(uint8_t byte) {
  // Control and high bytes return false, so Step aborts the sequence and handles them as ground
  // input.
  if (byte < 0x20 || byte > 0x7E)
    return false;
  if (state_ == State::kCsiIgnore)
    return true;
  int& current = parameters_[static_cast<size_t>(parameterCount_ - 1)];
  if (IsDigit(byte)) {
    // kAbsent becomes 0 before the first digit is added. For example, "12" goes from -1 to 1 and
    // then to 12, and large numbers stop at 9999.
    current = std::min(std::max(current, 0) * 10 + (byte - '0'), kMaxParameterValue);
  } else if (byte == ';' && parameterCount_ < kMaxParameters) {
    ++parameterCount_;
  } else {
    // Too many parameters, private markers and intermediates: nothing here uses them.
    state_ = State::kCsiIgnore;
  }
  return true;
}

void ConsoleDevice::Dispatch(Screen& screen, uint8_t final) {
  switch (final) {
    case 'H':
    case 'f':
      CSI_CUP(screen);
      break;
    case 'A':
      CSI_CUU(screen);
      break;
    case 'B':
      CSI_CUD(screen);
      break;
    case 'C':
      CSI_CUF(screen);
      break;
    case 'D':
      CSI_CUB(screen);
      break;
    case 'J':
      CSI_ED(screen);
      break;
    case 'K':
      CSI_EL(screen);
      break;
    case 'm':
      CSI_SGR(screen);
      break;
    case 's':
      CSI_SCP(screen);
      break;
    case 'u':
      CSI_RCP(screen);
      break;
    default:
      break;
  }
}

int ConsoleDevice::Parameter(int index, int fallback) const {
  if (index >= parameterCount_)
    return fallback;
  const int value = parameters_[static_cast<size_t>(index)];
  // A parameter given as an empty field between semicolons stays kAbsent and takes the fallback
  // too.
  return value == kAbsent ? fallback : value;
}

int ConsoleDevice::Count(int index) const {
  // "ESC [ A", "ESC [ 0 A" and "ESC [ 1 A" each move one row, and "ESC [ 3 A" moves three.
  return std::max(Parameter(index, 1), 1);
}

void ConsoleDevice::CSI_CUP(Screen& screen) {
  // The row comes first, so "ESC [ 5 ; 10 H" becomes Locate(5, 10) and "ESC [ H" becomes Locate(1,
  // 1).
  screen.Locate(Count(0), Count(1));
}

void ConsoleDevice::CSI_CUU(Screen& screen) {
  screen.Locate(screen.Row() - Count(0), screen.Column());
}

void ConsoleDevice::CSI_CUD(Screen& screen) {
  screen.Locate(screen.Row() + Count(0), screen.Column());
}

void ConsoleDevice::CSI_CUF(Screen& screen) {
  screen.Locate(screen.Row(), screen.Column() + Count(0));
}

void ConsoleDevice::CSI_CUB(Screen& screen) {
  screen.Locate(screen.Row(), screen.Column() - Count(0));
}

void ConsoleDevice::CSI_ED(Screen& screen) {
  // Only exactly "ESC [ 2 J" clears. "ESC [ J" and "ESC [ 1 J" do nothing.
  if (parameterCount_ == 1 && Parameter(0, 0) == 2)
    screen.ClearWindow();
}

void ConsoleDevice::CSI_EL(Screen& screen) {
  // An absent parameter falls back to 0 here, so "ESC [ K" and "ESC [ 0 K" both clear, while "ESC
  // [ 1 K" does nothing.
  if (parameterCount_ == 1 && Parameter(0, 0) == 0)
    screen.ClearToEndOfLine();
}

void ConsoleDevice::CSI_SGR(Screen& screen) {
  // Changes apply on top of the current attribute in order, so "ESC [ 0 ; 1 ; 31 m" resets to
  // 0x07, then sets bright to give 0x0F, then sets red to give 0x0C.
  uint8_t attribute = screen.Attribute();
  for (int i = 0; i < parameterCount_; ++i) {
    const int value = Parameter(i, 0);
    if (value == 0) {
      attribute = kDefaultAttribute;
    } else if (value == 1) {
      attribute |= kBrightBit;
    } else if (value == 5) {
      attribute |= kBlinkBit;
    } else if (value >= 30 && value <= 37) {
      // 31 is ANSI red at index 1, which maps to PC colour 4 in the low three bits.
      attribute =
          static_cast<uint8_t>((attribute & ~kForegroundBits) | kPcColourOfAnsi[value - 30]);
    } else if (value >= 40 && value <= 47) {
      attribute =
          static_cast<uint8_t>((attribute & ~kBackgroundBits) | (kPcColourOfAnsi[value - 40] << 4));
    }
  }
  screen.SetAttribute(attribute);
}

void ConsoleDevice::CSI_SCP(const Screen& screen) {
  savedRow_ = screen.Row();
  savedColumn_ = screen.Column();
}

void ConsoleDevice::CSI_RCP(Screen& screen) {
  // With no save yet, this goes to row 1, column 1.
  screen.Locate(savedRow_, savedColumn_);
}

}  // namespace talvo
