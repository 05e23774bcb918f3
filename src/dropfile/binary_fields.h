#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

// Fields of a fixed-size binary record held as bytes. Integers are little-endian. The
// caller makes sure the record is long enough: every offset and width here lies inside it.

int16_t Int16At(const std::string& record, size_t offset);
uint8_t ByteAt(const std::string& record, size_t offset);
// The bytes of a text field exactly as they stand.
std::string TextAt(const std::string& record, size_t offset, size_t width);

// Stores the low 16 bits of the value.
void PutInt16At(std::string& record, size_t offset, int32_t value);
void PutByteAt(std::string& record, size_t offset, uint8_t value);
// The text cut to the width or padded with blanks to it.
void PutTextAt(std::string& record, size_t offset, size_t width, const std::string& text);

}  // namespace talvo
