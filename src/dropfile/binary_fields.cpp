/*
 * Reads and writes fields of a byte string by offset. Each 16-bit value is two bytes with the low
 * byte first, and the writer splits a value the same way.
 */
#include "dropfile/binary_fields.h"

namespace talvo {

int16_t Int16At(const std::string& record, size_t offset) {
  const uint16_t low = ByteAt(record, offset);
  const uint16_t high = ByteAt(record, offset + 1);
  // The two bytes are joined as unsigned and only then reinterpreted: bytes 0x34 0x12 give 0x1234,
  // and 0xFF 0xFF give -1.
  return static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

uint8_t ByteAt(const std::string& record, size_t offset) {
  return static_cast<uint8_t>(record[offset]);
}

std::string TextAt(const std::string& record, size_t offset, size_t width) {
  return record.substr(offset, width);
}

void PutInt16At(std::string& record, size_t offset, int32_t value) {
  // A negative value keeps its two's-complement bits: -1 is stored as 0xFF 0xFF, and 70000 keeps
  // only its low 16 bits, 0x1170.
  const uint32_t bits = static_cast<uint32_t>(value);
  PutByteAt(record, offset, static_cast<uint8_t>(bits & 0xFF));
  PutByteAt(record, offset + 1, static_cast<uint8_t>(bits >> 8 & 0xFF));
}

void PutByteAt(std::string& record, size_t offset, uint8_t value) {
  record[offset] = static_cast<char>(value);
}

// The field is made exactly width long, so the record keeps its size: "AB" in width 5 becomes "AB
// ".
void PutTextAt(std::string& record, size_t offset, size_t width, const std::string& text) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  record.replace(offset, width, field);
}

}  // namespace talvo
