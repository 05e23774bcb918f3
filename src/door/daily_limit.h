#pragma once

#include <cstdint>
#include <string>

#include "door/door_state.h"
#include "platform/locked_file.h"

namespace talvo {

// The per-caller attempt file in the door's directory.
constexpr char kAttemptFileName[] = "talvo.usr";

// Bytes of one talvo.usr record: the name, blank-padded, then a little-endian 16-bit count.
constexpr size_t kAttemptNameWidth = 25;
constexpr size_t kAttemptRecordSize = 27;

// The limit a configuration line gives: its leading number rounded; 0 for none.
int16_t AttemptLimit(const std::string& limitText);

// The name a caller is counted under: UserName without outer blanks, cut to 25 characters.
std::string AttemptKey(const std::string& userName);

// Counts one call of the caller named key in the attempt file at path, under an exclusive
// lock so that nodes counting at the same moment lose no count and add no second record.
// True when the caller may play (counted); false when the count has reached the limit (left
// as it is). Failures raise a RunTimeError; a lock wait cut short raises LockWaitStopped.
bool CountAttempt(const std::string& path, const std::string& key, int16_t limit,
                  const LockWait& wait = {});

// Lets the caller play, or tells a caller over the daily limit so and goes on to the price
// menu without returning.
void CheckDailyLimit(Door& door);

}  // namespace talvo
