/*
 * Deletes the temporaries left beside one file: it lists the file's folder and discards each
 * non-directory whose name begins with the file's name plus kTemporaryInfix. A folder that cannot
 * be listed is skipped silently.
 */
#include "platform/platform.h"

namespace yx::platform {

void DiscardStrayTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string prefix =
      path.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(kTemporaryInfix);
  std::optional<std::vector<DirectoryEntry>> entries = ListDirectory(folder);
  if (!entries) return;
  for (const DirectoryEntry& entry : *entries) {
    if (!entry.isDirectory && entry.name.compare(0, prefix.size(), prefix) == 0) {
      DiscardTemporary(folder + "/" + entry.name);
    }
  }
}

}  // namespace yx::platform
