/*
 * Lays out rows of UTF-8 text so that columns line up where Chinese characters take two cells and
 * others one. AlignedColumns goes through the rows twice: first to find each column's greatest
 * DisplayWidth, then to pad the cells to it.
 */
#include "admin/text_columns.h"

#include <algorithm>
#include <cstdint>

namespace yx::admin {
namespace {

constexpr size_t kGap = 2;

// The East Asian Wide and Fullwidth blocks in use in Chinese text.
bool IsWide(uint32_t code) {
  return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E) ||
         (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF) ||
         (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF) ||
         (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
         (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
         (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

}  // namespace

size_t DisplayWidth(std::string_view utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length, and the mask below keeps its payload bits. For E4 B8 AD the
    // length is 3 and the code goes from 0x4 to 0x138 to 0x4E2D, which is wide and counts 2.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // The second condition keeps a character cut off at the end of the text from being read past
    // it.
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    width += IsWide(code) ? 2 : 1;
    i += length;
  }
  return width;
}

std::string AlignedColumns(const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const std::vector<std::string>& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    }
  }
  std::string text;
  for (const std::vector<std::string>& row : rows) {
    std::string line;
    for (size_t column = 0; column < row.size(); ++column) {
      line += row[column];
      if (column + 1 < row.size()) {
        // The width is the column's maximum, so this unsigned subtraction cannot wrap. A cell of
        // width 4 in a column of width 6 gets 6 - 4 + 2 = 4 spaces.
        line.append(widths[column] - DisplayWidth(row[column]) + kGap, ' ');
      }
    }
    // For a line of spaces only, npos + 1 is 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

}  // namespace yx::admin
