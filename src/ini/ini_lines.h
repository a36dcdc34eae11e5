// How the private-profile format classifies one line, shared by the parser and the planner.
#pragma once

#include <string_view>

#include "ini/gbk_bytes.h"

namespace yx::ini_lines {

inline constexpr std::string_view kCrLf = "\r\n";

inline std::string_view FirstNonBlank(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && gbk::IsBlank(line[pos])) ++pos;
  return line.substr(pos);
}

inline bool IsHeader(std::string_view line) {
  std::string_view rest = FirstNonBlank(line);
  return !rest.empty() && rest.front() == '[';
}

// The trimmed name of a header line.
inline std::string_view HeaderName(std::string_view line) {
  std::string_view rest = FirstNonBlank(line).substr(1);
  size_t close = gbk::FindChar(rest, ']');
  if (close != std::string_view::npos) rest = rest.substr(0, close);
  return gbk::TrimBlanks(rest);
}

// The position of the "=" of a key line, or npos for headers, comments and other lines.
inline size_t EqualsOf(std::string_view line) {
  std::string_view rest = FirstNonBlank(line);
  if (rest.empty() || rest.front() == '[' || rest.front() == ';') return std::string_view::npos;
  return gbk::FindChar(line, '=');
}

inline std::string_view KeyOfLine(std::string_view line, size_t equals) {
  return gbk::TrimBlanks(line.substr(0, equals));
}

// A line the store gave up: an entry that moved or went is overwritten in place by ";" and
// spaces, a comment that no reader matches. Such lines are counted and dropped when the file
// is next written whole.
inline bool IsDeadLine(std::string_view line) {
  return !line.empty() && line.front() == ';' &&
         line.find_first_not_of(' ', 1) == std::string_view::npos;
}

}  // namespace yx::ini_lines
