// Whether a text is a whole number as the operator's files must hold one: digits, with a minus
// sign in front at most. (The plug-in reads "12abc" as 12; the operator meant something else.)
#pragma once

#include <string_view>

namespace yx::admin {

inline bool IsWholeNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace yx::admin
