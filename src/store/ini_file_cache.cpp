#include "store/ini_store_state.h"

namespace yx {

OpenIniFile IniFileCache::Load(const std::string& path) {
  OpenIniFile open;
  std::optional<platform::FileStamp> before = platform::StatFile(path);
  if (!before) {
    entries_.erase(path);
    open.base = std::make_shared<const IniFile>();
    return open;
  }
  open.exists = true;
  auto cached = entries_.find(path);
  if (cached != entries_.end() && cached->second.stamp == *before) {
    open.base = cached->second.file;
    return open;
  }
  std::optional<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    entries_.erase(path);
    open.base = std::make_shared<const IniFile>();
    open.unreadable = true;
    return open;
  }
  open.base = std::make_shared<const IniFile>(IniFile::Parse(*bytes));
  // Keep it only when nothing changed the file while it was read.
  std::optional<platform::FileStamp> after = platform::StatFile(path);
  if (after && *after == *before) {
    entries_[path] = Cached{*after, open.base};
  } else {
    entries_.erase(path);
  }
  return open;
}

void IniFileCache::Remember(const std::string& path, std::shared_ptr<const IniFile> file) {
  std::optional<platform::FileStamp> stamp = platform::StatFile(path);
  if (stamp) {
    entries_[path] = Cached{*stamp, std::move(file)};
  } else {
    entries_.erase(path);
  }
}

}  // namespace yx
