/*
 * Builds the text for command matching in one pass over the bytes, copying whatever is not a
 * space.
 */
#include "routing/normalise.h"

namespace yx {

namespace {
constexpr std::string_view kFullWidthSpace = "\u3000";
}  // namespace

std::string NormaliseCommandText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, kFullWidthSpace.size()) == kFullWidthSpace) {
      // Skips the whole multi-byte character, never part of it.
      i += kFullWidthSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace yx
