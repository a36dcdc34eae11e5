/*
 * Measures the character at the front of a text from its lead byte and the bytes after it,
 * answering 1 for whatever does not fit, so a caller that skips the result always advances.
 */
#include "platform/text_pieces.h"

namespace yx::platform {
namespace {

bool InRange(unsigned char byte, unsigned low, unsigned high) {
  return byte >= low && byte <= high;
}

}  // namespace

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

size_t GbkPieceLength(std::string_view text) {
  auto lead = static_cast<unsigned char>(text[0]);
  // The size test comes first, so a lead byte at the very end counts as 1 and text[1] is not read.
  if (text.size() >= 2 && InRange(lead, 0x81, 0xFE)) {
    auto trail = static_cast<unsigned char>(text[1]);
    if (InRange(trail, 0x40, 0xFE) && trail != 0x7F) return 2;
  }
  return 1;
}

size_t Utf8PieceLength(std::string_view text) {
  auto lead = static_cast<unsigned char>(text[0]);
  size_t length = InRange(lead, 0xC2, 0xDF)   ? 2
                  : InRange(lead, 0xE0, 0xEF) ? 3
                  : InRange(lead, 0xF0, 0xF4) ? 4
                                              : 1;
  // A sequence cut off by the end counts byte by byte: E4 BD needs 3 but has 2, so the answer is
  // 1.
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!InRange(static_cast<unsigned char>(text[i]), 0x80, 0xBF)) return 1;
  }
  return length;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = Utf8PieceLength(text);
    // Length 1 means either ASCII or a malformed byte; the high bit tells them apart.
    if (length == 1 && static_cast<unsigned char>(text.front()) >= 0x80) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace yx::platform
