// JsonPath reading: member names separated by ".", index steps in brackets, and a backslash
// that makes ".", "[", "]" or itself part of a name.
#include <charconv>

#include "host/json_value.h"

namespace yx::json {
namespace {

bool IsEscapable(char c) { return c == '.' || c == '[' || c == ']' || c == '\\'; }

}  // namespace

std::optional<std::vector<PathStep>> ParsePath(std::string_view path) {
  std::vector<PathStep> steps;
  std::string name;
  auto endName = [&] {
    if (!name.empty()) steps.push_back(PathStep{false, std::move(name), 0});
    name.clear();
  };
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '\\' && i + 1 < path.size() && IsEscapable(path[i + 1])) {
      name += path[++i];
    } else if (c == '.') {
      endName();
    } else if (c == '[') {
      endName();
      size_t close = path.find(']', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view digits = path.substr(i + 1, close - i - 1);
      size_t index = 0;
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
      }
      steps.push_back(PathStep{true, {}, index});
      i = close;
    } else if (c == ']') {
      return std::nullopt;  // a bracket belongs in a name only when escaped
    } else {
      name += c;
    }
  }
  endName();
  return steps;
}

}  // namespace yx::json
