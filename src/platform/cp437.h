#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvo {

// The code point a PC shows for a code page 437 byte. NUL shows as a blank.
char32_t Cp437ToUnicode(unsigned char byte);

// The byte that shows as this code point, if code page 437 has one. A blank is 0x20.
std::optional<unsigned char> UnicodeToCp437(char32_t codePoint);

// UTF-8 for one code point; a value that is no code point gives U+FFFD.
std::string EncodeUtf8(char32_t codePoint);

// A text of code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace talvo
