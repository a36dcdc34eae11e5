// Byte-level helpers for GBK text (code page 936) as it sits in INI files. A double-byte
// character (lead 0x81-0xFE, trail 0x40-0x7E or 0x80-0xFE) is always one whole character: its
// trail byte may equal "[", "\", "]" or an ASCII letter, so it must never be matched or
// case-folded on its own. Bytes that do not form a character count as single bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace yx::gbk {

// Length in bytes (1 or 2) of the character starting at `pos`. Inline: every scan of a line
// calls it once a character.
inline size_t CharLength(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x81 || lead == 0xFF || pos + 1 >= text.size()) return 1;
  const auto trail = static_cast<unsigned char>(text[pos + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE) ? 2 : 1;
}

// Position of the first single-byte character `c` at or after `from`, or npos. Never stops on
// a trail byte.
inline size_t FindChar(std::string_view text, char c, size_t from = 0) {
  for (size_t pos = from; pos < text.size(); pos += CharLength(text, pos)) {
    if (text[pos] == c) return pos;
  }
  return std::string_view::npos;
}

// The text with ASCII letters lowered; double-byte characters stay as they are. Two names
// match without regard to ASCII letter case exactly when their folded forms are equal.
std::string FoldCase(std::string_view text);

// Whether two names match without regard to ASCII letter case (FoldCase(a) == FoldCase(b)),
// and a hash of the folded form, both without building it. `seed` mixes in a scope, such as
// the section a key belongs to.
bool FoldedEqual(std::string_view a, std::string_view b);
uint64_t FoldedHash(std::string_view text, uint64_t seed = 0);

// Spaces, tabs and vertical tabs: what INI lines are trimmed of.
bool IsBlank(char c);
std::string_view TrimBlanks(std::string_view text);

}  // namespace yx::gbk
