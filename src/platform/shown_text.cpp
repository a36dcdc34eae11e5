/*
 * Walks the text once by byte, looking ahead only after 0xc2, so other multi-byte sequences pass
 * through unchanged.
 */
#include "platform/shown_text.h"

#include <cstdio>

namespace yx::platform {

namespace {

void Escape(std::string& out, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  out += escape;
}

}  // namespace

std::string ShownText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7f) {
      Escape(out, byte);
    } else if (byte == 0xc2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9f) {
      // U+0080..U+009F, the C1 controls (CSI among them), two bytes in UTF-8.
      Escape(out, byte);
      // The pair is consumed together: U+009B, bytes c2 9b, becomes \xc2\x9b. Left for the next
      // round, 9b would be copied raw, since only c2 starts this case.
      Escape(out, static_cast<unsigned char>(utf8[++i]));
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace yx::platform
