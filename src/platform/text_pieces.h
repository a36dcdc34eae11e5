// Measures of one character at the front of a text, for the codec's "one bad character
// becomes one ?" rule. Shared by both operating systems' codecs.
#pragma once

#include <cstddef>
#include <string_view>

namespace yx::platform {

bool IsAscii(std::string_view text);

// Bytes of the GBK character at the front of a non-empty text: 2 for a lead byte followed by
// a valid trail byte, otherwise 1 (so an ASCII byte after a broken lead byte survives).
size_t GbkPieceLength(std::string_view text);

// Bytes of the UTF-8 sequence at the front of a non-empty text: its whole length when the
// lead byte and its continuation bytes are well formed, otherwise 1.
size_t Utf8PieceLength(std::string_view text);

// Whether every character of the text is a well-formed UTF-8 sequence (ASCII included).
bool IsUtf8(std::string_view text);

}  // namespace yx::platform
