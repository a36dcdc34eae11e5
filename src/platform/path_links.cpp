/*
 * Extends the path under a folder one component at a time, "a" then "a/b", and stops at the first
 * link.
 */
#include <algorithm>

#include "platform/platform.h"

namespace yx::platform {

bool PathHasLink(const std::string& folder, std::string_view relative) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  for (size_t start = 0; start <= relative.size();) {
    const size_t slash = std::min(relative.find('/', start), relative.size());
    path.append(relative.substr(start, slash - start));
    const std::optional<bool> link = IsLink(path);
    // Without an answer from IsLink the walk ends as "no link", leaving deeper components
    // untested.
    if (!link) return false;
    if (*link) return true;
    path += '/';
    start = slash + 1;
  }
  return false;
}

}  // namespace yx::platform
