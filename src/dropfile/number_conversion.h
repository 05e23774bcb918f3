#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// The numeric value of a text: leading blanks skipped, an optional sign, digits with an
// optional decimal point up to the first other character, rounded half away from zero;
// no digits give 0. Clamped to the int64 range.
int64_t NumericValue(const std::string& text);

// The same, into a field: a value that does not fit is run-time error 6 (Overflow) raised
// as RunTimeError at the given location.
int16_t Int16Value(const std::string& text, int location);
int32_t Int32Value(const std::string& text, int location);

// The same for a drop file's number: BBS packages write values wider than the door's fields
// (57600, 4294967295 for "unlimited"), which the door uses at the field's nearest end.
int16_t SaturatedInt16(const std::string& text);
int32_t SaturatedInt32(const std::string& text);

}  // namespace talvo
