/*
 * Turns number text into an int64, saturating rather than overflowing. The field converters narrow
 * that value in one of two ways. Int16Value and Int32Value raise Overflow at the caller's location
 * when the value does not fit. The Saturated versions clamp to the field's range instead.
 */
#include "dropfile/number_conversion.h"

#include <limits>

#include "platform/call_end.h"

namespace talvo {

namespace {

constexpr int kOverflowError = 6;

// Magnitudes stop growing here: one past the int64 maximum, so the most negative value
// still comes out exact.
constexpr uint64_t kMagnitudeCap = uint64_t{1} << 63;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// location is only the number reported with the error; it does not affect the value.
template <typename Field>
Field FieldValue(const std::string& text, int location) {
  const int64_t value = NumericValue(text);
  if (value < std::numeric_limits<Field>::min() || value > std::numeric_limits<Field>::max())
    throw RunTimeError{kOverflowError, location};
  return static_cast<Field>(value);
}

template <typename Field>
Field Saturated(const std::string& text) {
  const int64_t value = NumericValue(text);
  if (value < std::numeric_limits<Field>::min())
    return std::numeric_limits<Field>::min();
  if (value > std::numeric_limits<Field>::max())
    return std::numeric_limits<Field>::max();
  return static_cast<Field>(value);
}

}  // namespace

int64_t NumericValue(const std::string& text) {
  // Only blanks are skipped, and only before the sign: "- 5" has no digits after the sign and
  // gives 0.
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos)
    return 0;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
  }
  uint64_t magnitude = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    const unsigned digit = text[at] - '0';
    // The test asks whether magnitude * 10 + digit would pass the cap, without overflowing. Once
    // capped, the magnitude stays capped, so twenty nines give the int64 maximum.
    magnitude = magnitude > (kMagnitudeCap - digit) / 10 ? kMagnitudeCap : magnitude * 10 + digit;
  }
  // Only the first digit after the point decides the rounding: half or more rounds away
  // from zero.
  if (at + 1 < text.size() && text[at] == '.' && IsDigit(text[at + 1]) && text[at + 1] >= '5' &&
      magnitude < kMagnitudeCap)
    ++magnitude;
  if (negative)
    return magnitude == kMagnitudeCap ? std::numeric_limits<int64_t>::min()
                                      : -static_cast<int64_t>(magnitude);
  return magnitude == kMagnitudeCap ? std::numeric_limits<int64_t>::max()
                                    : static_cast<int64_t>(magnitude);
}

int16_t Int16Value(const std::string& text, int location) {
  return FieldValue<int16_t>(text, location);
}

int32_t Int32Value(const std::string& text, int location) {
  return FieldValue<int32_t>(text, location);
}

int16_t SaturatedInt16(const std::string& text) {
  return Saturated<int16_t>(text);
}

int32_t SaturatedInt32(const std::string& text) {
  return Saturated<int32_t>(text);
}

}  // namespace talvo
