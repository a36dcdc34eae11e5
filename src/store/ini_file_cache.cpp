// The parsed files kept between commands, each read again when its stamp on disk changes.
#include <atomic>

#include "store/ini_store_state.h"

namespace yx {

namespace {

// `file` with the changes applied; the file as it was when the result would be too large.
IniFile WithChanges(IniFile file, const ChangeSet& changes) {
  if (!changes.empty()) file.Apply(file.Plan(changes.changes()));
  return file;
}

}  // namespace

CachedFile* IniFileCache::Load(const std::string& path, bool* editedByHand) {
  const std::optional<platform::FileStamp> before = platform::StatFile(path);
  auto [found, added] = entries_.try_emplace(path);
  CachedFile& entry = found->second;
  if (added) entry.version = NewVersion();
  if (!before) {
    if (entry.exists) {
      // Removed by hand: what is left is what was saved but never reached the file.
      entry.exists = false;
      entry.stamp.reset();
      entry.version = NewVersion();
      entry.file = WithChanges(IniFile(), entry.unsaved);
    }
    return &entry;
  }
  if (entry.exists && entry.stamp && *entry.stamp == *before) return &entry;
  std::optional<std::string> bytes = platform::ReadWholeFile(path, IniFile::kGrowth);
  const std::optional<platform::FileStamp> after = platform::StatFile(path);
  // Trust the stamp only when nothing changed the file while it was read.
  const std::optional<platform::FileStamp> stamp =
      after && *after == *before ? after : std::nullopt;
  // Written again byte for byte as this process holds it (another process's redo of the
  // journal): nothing changed, and nothing worked out from it is old.
  if (bytes && entry.exists && !entry.lagging && entry.unsaved.empty() &&
      *bytes == entry.file.bytes()) {
    entry.stamp = stamp;
    return &entry;
  }
  std::optional<IniFile> parsed = bytes ? IniFile::Parse(std::move(*bytes)) : std::nullopt;
  if (!parsed) return nullptr;  // the entry keeps what it had, unsaved changes included
  if (editedByHand != nullptr) *editedByHand = entry.exists && entry.stamp.has_value();
  entry.exists = true;
  entry.stamp = stamp;
  entry.file = WithChanges(std::move(*parsed), entry.unsaved);
  entry.version = NewVersion();
  return &entry;
}

uint64_t IniFileCache::NewVersion() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

CachedFile* IniFileCache::Find(const std::string& path) {
  auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

CachedFile& IniFileCache::Entry(const std::string& path) {
  auto [found, added] = entries_.try_emplace(path);
  if (added) found->second.version = NewVersion();
  return found->second;
}

void IniFileCache::ForEach(
    const std::function<void(const std::string& path, CachedFile& entry)>& visit) {
  for (auto& [path, entry] : entries_) visit(path, entry);
}

void IniFileCache::Written(const std::string& path, CachedFile& entry) {
  entry.exists = true;
  entry.stamp = platform::StatFile(path);
  entry.lagging = false;
  entry.unsaved.Clear();
  entry.pendingTemporary.clear();
}

void IniFileCache::Forget(CachedFile& entry) {
  entry.stamp.reset();
  entry.version = NewVersion();
  entry.lagging = false;
  entry.unsaved.Clear();
  entry.pendingTemporary.clear();
  if (!entry.exists) entry.file = IniFile();
}

}  // namespace yx
