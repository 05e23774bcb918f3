#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace talvo {

// USERS.SYS, the binary user record newer PCBoard systems give a door: 258 bytes below
// version 1500, 285 bytes (with the alias) from version 1500 on.

constexpr size_t kUsersSysShortSize = 258;
constexpr size_t kUsersSysLongSize = 285;
constexpr int16_t kUsersSysAliasVersion = 1500;
constexpr int kUsersSysLocation = 54;
constexpr int kUsersSysWriteLocation = 57;

// The day number PCBoard keeps dates in: no leap days, stored in 16 bits.
uint16_t UsersSysDayNumber(int year, int month, int day);

// Takes the caller's fields from the USERS.SYS bytes and holds the record, in the layout
// its version asks for, in UsersSysBytes. Bytes after the layout's size are not part of it;
// fewer raise RunTimeError 62 (Input past end).
void ReadUsersSys(const std::string& bytes, CallerRecord& caller);

// The held record with the call's changes put back, in the layout it was read with. Minutes
// that do not fit 16 bits raise RunTimeError 6 (Overflow).
std::string UpdatedUsersSys(const CallerRecord& caller, const ClockTime& now);

}  // namespace talvo
