// Which names and values may be written (ini_rules.h).
#include "ini/ini_rules.h"

#include "ini/gbk_bytes.h"

namespace yx {

namespace {

// The cast matters where char is signed: the bytes of UTF-8 Chinese text would be negative there,
// pass the test for 32 or less and be cut off.
std::string_view DropLeadingControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  return text;
}

// The length 3 is given explicitly because a view made from the literal alone would end before its
// NUL, and a NUL in the text would go unnoticed.
bool BreaksLines(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string_view TrimName(std::string_view name) {
  return gbk::TrimBlanks(DropLeadingControls(name));
}

bool IsWritableSection(std::string_view trimmedSection) {
  return !trimmedSection.empty() && !BreaksLines(trimmedSection) &&
         trimmedSection.find(']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view trimmedKey) {
  // The emptiness test has to stay first, since front() on an empty view is undefined.
  return !trimmedKey.empty() && !BreaksLines(trimmedKey) &&
         trimmedKey.find('=') == std::string_view::npos && trimmedKey.front() != '[' &&
         trimmedKey.front() != ';';
}

bool IsWritableValue(std::string_view value) { return !BreaksLines(value); }

std::optional<std::string> NormalizeFileName(std::string_view file) {
  std::string name(DropLeadingControls(file));
  // Going byte by byte is sound in UTF-8, where no byte of a multi-byte character equals a
  // backslash.
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.empty() || name.find(':') != std::string::npos || name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  size_t start = 0;
  while (true) {
    size_t slash = name.find('/', start);
    // Without a further slash the part runs to the end of the name. "a/b.ini" yields "a" and
    // "b.ini"; "/a" starts with an empty part and "a/" ends with one, so both are refused.
    std::string_view part =
        std::string_view(name).substr(start, slash == std::string::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return name;
}

}  // namespace yx
