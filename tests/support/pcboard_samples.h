#pragma once

#include <cstdint>
#include <string>

namespace talvo::testing {

// PCBoard's files for one caller, built field by field at their offsets. Bytes that no
// field names carry a pattern, so a writer that touches them shows.

inline std::string PatternBytes(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(0x80 + (i * 7 + seed) % 96);
  return bytes;
}

inline void PutText(std::string& record, size_t offset, size_t width, const std::string& text,
                    char pad = ' ') {
  std::string field = text;
  field.resize(width, pad);
  record.replace(offset, width, field);
}

inline void PutWord(std::string& record, size_t offset, int value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline int WordAt(const std::string& record, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(record[offset]) |
                              static_cast<uint8_t>(record[offset + 1]) << 8);
}

// Node 3 on COM2 at 2400 bps: MARIA LOPEZ, user record 2, 45 minutes left, logged on at
// 11:55 and 5 minutes into the call; colour on, error-correcting, 300 K to download.
inline std::string PcboardSysSample() {
  std::string r = PatternBytes(128, 1);
  PutText(r, 0, 2, "-1");
  PutText(r, 2, 2, " 0");
  PutText(r, 4, 2, "-1");
  PutText(r, 6, 2, " 0");
  PutText(r, 8, 1, " ");
  PutText(r, 9, 2, "-1");
  PutText(r, 11, 1, "Y");
  PutText(r, 12, 1, "U");
  PutText(r, 13, 5, "38400");
  PutText(r, 18, 5, "2400");
  PutWord(r, 23, 2);
  PutText(r, 25, 15, "MARIA");
  PutText(r, 40, 12, "SECRET");
  PutWord(r, 52, 11 * 60 + 55);
  PutWord(r, 54, 5);
  PutText(r, 56, 5, "11:55");
  PutWord(r, 63, 300);
  PutText(r, 65, 1, "7");
  PutText(r, 80, 4, ".SPA");
  PutText(r, 84, 25, "MARIA LOPEZ");
  PutWord(r, 109, 45);
  r[111] = 3;
  PutText(r, 125, 1, "2");
  return r;
}

// The caller's USERS record: last call 14 June 1995, expiring 31 December 1995.
inline std::string UsersRecordSample() {
  std::string r = PatternBytes(400, 2);
  PutText(r, 25, 24, "ALBUQUERQUE, NM");
  PutText(r, 61, 13, "505-555-0101");
  PutText(r, 74, 13, "505-555-0199");
  PutText(r, 87, 6, "950614");
  PutText(r, 98, 1, "Y");
  PutText(r, 99, 1, "Z");
  PutText(r, 101, 6, "950601");
  r[107] = 110;
  PutWord(r, 108, 42);
  r[110] = 23;
  PutWord(r, 111, 7);
  PutWord(r, 113, 300);
  PutText(r, 123, 30, "LIKES STARS");
  PutText(r, 185, 6, "951231");
  return r;
}

// A USERS file of three records, the caller's the second.
inline std::string UsersFileSample() {
  return PatternBytes(400, 3) + UsersRecordSample() + PatternBytes(400, 4);
}

// PCBOARD.DAT with 119 lines, naming USERS and the caller log's base CALLER.
inline std::string PcboardDatSample(const std::string& line78 = "0",
                                    const std::string& lineEnd = "\r\n") {
  std::string text;
  for (int number = 1; number <= 119; ++number) {
    std::string line = "LINE " + std::to_string(number);
    if (number == 29)
      line = "USERS";
    if (number == 30)
      line = "CALLER";
    if (number == 78)
      line = line78;
    text += line + lineEnd;
  }
  return text;
}

// USERS.SYS of the given version: 258 bytes below 1500, 285 (with the alias) from 1500 on.
inline std::string UsersSysSample(int version) {
  std::string r = PatternBytes(version >= 1500 ? 285 : 258, 5);
  PutWord(r, 0, version);
  r[39] = 0;
  PutText(r, 40, 26, "MARIA LOPEZ", '\0');
  PutText(r, 66, 25, "SANTA FE, NM", '\0');
  PutText(r, 91, 13, "ORRERY", '\0');
  PutText(r, 104, 14, "505-555-0102");
  PutText(r, 118, 14, "505-555-0198");
  PutWord(r, 132, 34000);
  PutText(r, 134, 6, "09:30 ");
  r[140] = 1;
  PutText(r, 141, 1, "Z");
  PutWord(r, 145, 100);
  PutWord(r, 147, 43);
  r[149] = 24;
  PutWord(r, 150, 8);
  PutWord(r, 152, 301);
  PutText(r, 158, 31, "WATCHES COMETS", '\0');
  PutWord(r, 220, 60);
  PutWord(r, 222, 0);
  if (version >= 1500) {
    PutText(r, 258, 1, "1");
    PutText(r, 259, 26, "STARGAZER", '\0');
  }
  return r;
}

}  // namespace talvo::testing
