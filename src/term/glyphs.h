#pragma once

#include <array>
#include <cstdint>

namespace talvo {

// The 8x8 shape of a character 0-127: eight rows, most significant bit leftmost.
const std::array<uint8_t, 8>& GlyphRows(uint8_t ch);

}  // namespace talvo
