// PipeList texts are UTF-8 here, where "|" (0x7C) never occurs inside a multi-byte
// character, so plain byte searches split on whole characters.
#include "store/value_rules.h"

namespace yx::pipe_list {

namespace {

std::string Wrapped(std::string_view item) {
  std::string wrapped = "|";
  wrapped += item;
  wrapped += '|';
  return wrapped;
}

}  // namespace

std::string Add(std::string_view stored, std::string_view item) {
  std::string result(stored);
  result += item;
  result += '|';
  return result;
}

std::string RemoveFirst(std::string_view stored, std::string_view item) {
  std::string result(stored);
  std::string wrapped = Wrapped(item);
  size_t found = result.find(wrapped);
  if (found != std::string::npos) result.replace(found, wrapped.size(), "|");
  return result;
}

std::string RemoveAll(std::string_view stored, std::string_view item) {
  std::string wrapped = Wrapped(item);
  std::string result;
  size_t pos = 0;
  while (true) {
    size_t found = stored.find(wrapped, pos);
    if (found == std::string_view::npos) break;
    result += stored.substr(pos, found - pos);
    result += '|';
    pos = found + wrapped.size();
  }
  result += stored.substr(pos);
  return result;
}

std::vector<std::string> Items(std::string_view stored) {
  std::string rest(stored);
  size_t first = rest.find('|');
  if (first != std::string::npos) rest.erase(first, 1);
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    size_t bar = rest.find('|', start);
    if (bar == std::string::npos) {
      // The piece after the last "|" is an item only when it is not empty.
      if (start < rest.size()) items.push_back(rest.substr(start));
      break;
    }
    items.push_back(rest.substr(start, bar - start));
    start = bar + 1;
  }
  return items;
}

bool IsEmpty(std::string_view stored) {
  size_t first = stored.find('|');
  return first == std::string_view::npos ? stored.empty() : stored.size() == 1;
}

bool Contains(std::string_view stored, std::string_view item) {
  return stored.find(Wrapped(item)) != std::string_view::npos;
}

}  // namespace yx::pipe_list
