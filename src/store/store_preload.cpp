// Warming the cache of a program that runs beside the game (the console): a large file is read
// and parsed without the lock, so that no command waits the tens of milliseconds a parse of a
// file with a section per player takes, nor the building of its index for the first lookup.
#include "ini/ini_rules.h"
#include "store/ini_store_state.h"

namespace yx {

bool IniStore::Preload(std::string_view file, std::string_view section, std::string_view key) {
  const std::optional<std::string> name = NormalizeFileName(file);
  if (!name) return false;
  const std::string path = folder_ + *name;
  const std::optional<platform::FileStamp> before = platform::StatFile(path);
  std::optional<std::string> bytes = before && before->size <= IniFile::kMaxBytes
                                         ? platform::ReadWholeFile(path, IniFile::kGrowth)
                                         : std::nullopt;
  const std::optional<platform::FileStamp> after = platform::StatFile(path);
  std::optional<IniFile> parsed;
  if (bytes && after && *after == *before) parsed = IniFile::Parse(std::move(*bytes));
  if (parsed && !section.empty() && !key.empty()) {
    parsed->Get(platform::Utf8ToGbk(section), platform::Utf8ToGbk(key));
  }
  const bool read = impl_->Step("read", *name);

  Store adopting = Open();
  Impl& impl = *impl_;
  const std::optional<platform::FileStamp> now = platform::StatFile(path);
  // Taken up as the first read of the file under the lock would take it, which reads the same
  // bytes while the stamp (size, time to the sub-second, identity) has not moved since before
  // the parse: the cache's own test of a file changed on disk.
  if (read && parsed && impl.recovered && impl.cache.Find(path) == nullptr && now &&
      *now == *before) {
    CachedFile& entry = impl.cache.Entry(path);
    entry.file = std::move(*parsed);
    entry.exists = true;
    entry.stamp = now;
    return true;
  }
  return adopting.FileExists(file);
}

}  // namespace yx
