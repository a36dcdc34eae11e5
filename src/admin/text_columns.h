// Lines of text in columns that line up in a terminal beside Chinese text: each column is as
// wide as its widest cell, counted in terminal cells (a Chinese character takes two).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yx::admin {

// Terminal cells the UTF-8 text takes: two for East Asian wide and full-width characters, one
// for any other character.
size_t DisplayWidth(std::string_view utf8);

// The rows as lines, each cell but the last padded with spaces to its column's width, and two
// spaces between columns; no blanks at the end of a line.
std::string AlignedColumns(const std::vector<std::vector<std::string>>& rows);

}  // namespace yx::admin
