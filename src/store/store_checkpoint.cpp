// Checkpoints, and the files that lag behind the journal: syncing what was written in place,
// writing lagging files whole, and emptying the journal.
#include <algorithm>
#include <utility>

#include "store/ini_store_state.h"
#include "store/journal.h"

namespace yx {

void IniStore::Impl::Lagging(const std::string& name, CachedFile& entry) {
  entry.lagging = true;
  if (unsavedFiles.insert(name).second) {
    Log("云岫问道录：暂时无法写入 " + PathOf(name) +
        "（被别的程序占用，或磁盘已满）；改动已存进日志，能写入时补上");
  }
}

void IniStore::Impl::CaughtUp(const std::string& name, CachedFile& entry) {
  IniFileCache::Written(PathOf(name), entry);
  if (unsavedFiles.erase(name) != 0) LogCaughtUp(name);
}

void IniStore::Impl::LogCaughtUp(const std::string& name) {
  Log("云岫问道录：" + PathOf(name) + " 已补上之前没能写进去的改动");
}

bool IniStore::Impl::WriteUnsaved() {
  const std::set<std::string> names = unsavedFiles;
  for (const std::string& name : names) {
    CachedFile* entry = cache.Find(PathOf(name));
    if (entry != nullptr) WriteUnsaved(name, *entry, /*afresh=*/false);
  }
  return unsavedFiles.empty();
}

void IniStore::Impl::WriteUnsaved(const std::string& name, CachedFile& entry, bool afresh) {
  const std::string path = PathOf(name);
  KeepForSnapshot(name, entry);
  if (entry.pendingTemporary.empty() || afresh) {
    // The file as this process holds it, saved through the journal like a command.
    std::optional<std::string> temporary;
    if (Step("temporary", name)) temporary = platform::WriteTemporary(path, entry.file.bytes());
    if (!temporary) return;
    platform::SyncFolderOf(path);
    JournalRecordWriter record;
    record.AddWhole(name, temporary->substr(folder.size()));
    if (!Append(record.Finish())) {
      platform::DiscardTemporary(*temporary);
      return;
    }
    chained.erase(name);
    if (!entry.pendingTemporary.empty()) platform::DiscardTemporary(entry.pendingTemporary);
    entry.pendingTemporary = std::move(*temporary);
  }
  // Gone: another process put it in place when it took this one's record.
  if (!platform::FileExists(entry.pendingTemporary) ||
      (Step("replace", name) && platform::MoveTemporaryOver(entry.pendingTemporary, path))) {
    CaughtUp(name, entry);
  }
}

bool IniStore::Impl::Checkpoint() {
  if (!recovered) return false;
  if (!journal.open()) return unsavedFiles.empty();  // no folder yet, so nothing saved in it
  if (!WriteUnsaved()) return false;
  // A file edited by hand since this process last wrote into it in place already holds those
  // writes under the edit; redoing them at their old offsets would break the edit's lines.
  // Taking it up again marks it as a base, as the next command would.
  const std::set<std::string> written = chained;
  for (const std::string& name : written) Load(name);
  std::optional<std::vector<JournalRecord>> records = ReadRecords();
  if (!records) return false;
  if (records->empty()) return true;
  if (!Redo(*records)) return false;
  std::set<std::string> names;
  for (const JournalRecord& record : *records) {
    for (const JournalEntry& entry : record) names.insert(entry.file);
  }
  for (const std::string& name : names) {
    if (!platform::FileExists(PathOf(name))) continue;
    if (!Step("sync", name) || !platform::SyncFile(PathOf(name))) return false;
  }
  const std::optional<uint64_t> size = journal.Size();
  if (!size || !Step("truncate", kJournalName) ||
      !journal.WriteAt(0, EncodeJournalHeader({generation + 1, *size})) ||
      !journal.Truncate(kJournalHeaderBytes) || !journal.Sync()) {
    return false;
  }
  ++generation;
  journalEnd = kJournalHeaderBytes;
  writtenEnd = journalEnd;
  chained.clear();
  // The redo wrote again what this process holds; only the stamps moved.
  for (const std::string& name : names) {
    CachedFile* entry = cache.Find(PathOf(name));
    if (entry != nullptr && (entry->stamp || entry->lagging)) CaughtUp(name, *entry);
  }
  return true;
}

void IniStore::Impl::KeepJournal(FolderSnapshot& snapshot) {
  // Commands append to it and checkpoints empty it while the picture is read.
  std::optional<std::string> seen = journal.Read(0, journalEnd);
  if (seen) snapshot.Keep(kJournalName, *seen);
}

}  // namespace yx
