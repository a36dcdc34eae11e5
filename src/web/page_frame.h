// The frame of every console page: the head (the stylesheet and the script, both of this
// origin), the navigation between the pages, the sign-out form and a notice left by the last
// change, and the SVG bar chart the overview draws on the server. Every text a caller passes
// as `body` is markup already escaped by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yx::web {

struct FrameParts {
  std::string_view title;    // the page's name, as in the navigation ("概览")
  std::string_view current;  // the navigation entry's path ("/players")
  std::string csrf;          // empty: a page before sign-in, without navigation
  std::string notice;        // plain text shown once at the top
};

std::string Frame(const FrameParts& parts, std::string_view body);

// A horizontal bar chart: one bar per (label, value), labels and values as text.
std::string BarChart(const std::vector<std::pair<std::string, int64_t>>& bars);

// The hidden field every changing form carries.
std::string CsrfField(std::string_view csrf);

// Links to the pages of a long list: `base` is the path and query before "page=".
std::string PageLinks(std::string_view base, size_t page, size_t pages);

}  // namespace yx::web
