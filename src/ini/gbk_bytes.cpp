// GBK byte scanning: blanks, character boundaries, ASCII case folding and hashing of names.
#include "ini/gbk_bytes.h"

namespace yx::gbk {

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (size_t pos = 0; pos < folded.size();) {
    size_t length = CharLength(folded, pos);
    if (length == 1 && folded[pos] >= 'A' && folded[pos] <= 'Z') {
      folded[pos] = static_cast<char>(folded[pos] - 'A' + 'a');
    }
    pos += length;
  }
  return folded;
}

namespace {

// The byte as FoldCase leaves it at `pos`, given the length of the character it belongs to.
unsigned char FoldedByte(std::string_view text, size_t pos, size_t length) {
  const char c = text[pos];
  return static_cast<unsigned char>(length == 1 && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

}  // namespace

bool FoldedEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t pos = 0; pos < a.size();) {
    const size_t length = CharLength(a, pos);
    if (CharLength(b, pos) != length) return false;
    for (size_t i = 0; i < length; ++i) {
      if (FoldedByte(a, pos + i, length) != FoldedByte(b, pos + i, length)) return false;
    }
    pos += length;
  }
  return true;
}

uint64_t FoldedHash(std::string_view text, uint64_t seed) {
  // FNV-1a over the folded bytes, the seed mixed in first.
  uint64_t hash = 14695981039346656037ull ^ (seed * 0x9E3779B97F4A7C15ull);
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    for (size_t i = 0; i < length; ++i) {
      hash ^= FoldedByte(text, pos + i, length);
      hash *= 1099511628211ull;
    }
    pos += length;
  }
  // FNV's low bits follow the last bytes closely; the table slots come from them, so mix the
  // high bits down (the finaliser of MurmurHash3).
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

std::string_view TrimBlanks(std::string_view text) {
  // Blanks are below 0x40, so they can never be the trail byte of a double-byte character.
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace yx::gbk
