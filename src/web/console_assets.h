// The console's stylesheet and its one small script, compiled into the program: no page loads
// anything from another origin, and there is no front-end build step. The stylesheet reads on
// a phone and on a desktop (one column below 40em); the script only helps (a search that
// follows typing, a confirmation before a grant), and every page works without it.
#pragma once

#include <string_view>

namespace yx::web {

inline constexpr std::string_view kStylePath = "/static/console.css";
inline constexpr std::string_view kScriptPath = "/static/console.js";

std::string_view Stylesheet();
std::string_view Script();

}  // namespace yx::web
