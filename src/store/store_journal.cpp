// The folder's shared journal: taking its lock at the start of each command, appending and
// reading records, and applying what other processes saved into the same folder meanwhile.
#include <algorithm>
#include <utility>

#include "store/ini_store_state.h"
#include "store/journal.h"

namespace yx {

void IniStore::Impl::Begin() {
  // A folder that does not exist yet has no journal and nothing to share; its first commit
  // opens the journal once the folder is there.
  if (!journal.OpenLocked(journalPath)) {
    // Without the lock nothing may be saved: another process may be saving meanwhile.
    recovered = !platform::DirectoryExists(folder);
    return;
  }
  if (!recovered) {
    EnsureRecovered();
  } else if (!Refresh()) {
    recovered = false;  // read from the start again
    EnsureRecovered();
  }
}

CachedFile* IniStore::Impl::Load(const std::string& name) {
  bool edited = false;
  CachedFile* entry = cache.Load(PathOf(name), &edited);
  if (entry != nullptr && edited && !entry->lagging && chained.count(name) != 0 && recovered &&
      journal.open()) {
    // The records that wrote into the file in place were written into what it held before
    // the edit; a replay must never do them again on top of it.
    JournalRecordWriter base;
    base.AddBase(name);
    const bool inOrder = writtenEnd == journalEnd;  // a base has nothing to write
    if (platform::SyncFile(PathOf(name)) && Append(base.Finish())) {
      chained.erase(name);
      if (inOrder) writtenEnd = journalEnd;
    }
  }
  if (entry != nullptr && edited && entry->lagging && !entry->pendingTemporary.empty() &&
      recovered && journal.open()) {
    // The temporary a failed replace left holds the file as it was before the edit; putting it
    // in place later would undo the edit. The edit with this process's changes on top takes
    // its place.
    WriteUnsaved(name, *entry, /*afresh=*/true);
  }
  return entry;
}

bool IniStore::Impl::Append(const std::string& record) {
  if (!journal.open() && !journal.OpenLocked(journalPath)) return false;
  const std::optional<uint64_t> size = journal.Size();
  if (!size) return false;
  // A journal that is still empty gets its header with its first record.
  const std::string header =
      *size < kJournalHeaderBytes ? EncodeJournalHeader({generation, 0}) : std::string();
  const uint64_t at = header.empty() ? *size : header.size();
  if (!Step("journal", kJournalName) || (!header.empty() && !journal.WriteAt(0, header)) ||
      !journal.WriteAt(at, record) || !journal.Sync()) {
    // The write may have left part of the record behind; cut it off so that later records
    // are not hidden behind it.
    if (journal.Truncate(*size)) journal.Sync();
    return false;
  }
  journalEnd = at + record.size();
  return true;
}

bool IniStore::Impl::DropTorn(uint64_t end, uint64_t size) {
  Log("云岫问道录：" + kJournalName + " 末尾有 " + std::to_string(size - end) +
      " 字节不是完整的记录（写到一半时进程停了，或校验不符），那条命令没有回复过，已丢弃");
  return journal.Truncate(end) && journal.Sync();
}

std::optional<std::vector<JournalRecord>> IniStore::Impl::ReadRecords() {
  const std::optional<uint64_t> size = journal.Size();
  if (!size) return std::nullopt;
  if (*size <= kJournalHeaderBytes) return std::vector<JournalRecord>{};
  std::optional<std::string> bytes = journal.Read(kJournalHeaderBytes, *size - kJournalHeaderBytes);
  if (!bytes) return std::nullopt;
  size_t whole = 0;
  return ParseJournalRecords(*bytes, whole);
}

bool IniStore::Impl::Refresh() {
  const std::optional<uint64_t> size = journal.Size();
  if (!size) return false;
  JournalHeader header;
  if (*size > 0) {
    std::optional<std::string> bytes = journal.Read(0, kJournalHeaderBytes);
    std::optional<JournalHeader> read = bytes ? ParseJournalHeader(*bytes) : std::nullopt;
    if (!read) return false;
    header = *read;
  }
  if (header.generation != generation || *size < journalEnd) {
    const bool seenAll = header.generation == generation + 1 && header.previousEnd == journalEnd;
    // Records emptied before this process saw them may have written into any file.
    if (std::shared_ptr<FolderSnapshot> running = snapshot.lock(); running && !seenAll) {
      running->LoseAll();
    }
    AfterOthersCheckpoint(seenAll);
    generation = header.generation;
    journalEnd = std::min<uint64_t>(*size, kJournalHeaderBytes);
    writtenEnd = journalEnd;  // the other process's checkpoint wrote every record before it
  }
  const uint64_t start = std::max<uint64_t>(journalEnd, kJournalHeaderBytes);
  // A redo another process stopped in the middle of left files part-written, in no one state.
  if (std::shared_ptr<FolderSnapshot> running = snapshot.lock(); running && header.redoing) {
    running->LoseAll();
  }
  if (*size <= start) return !header.redoing || FinishOthersRedo();
  std::optional<std::string> bytes = journal.Read(start, *size - start);
  if (!bytes) return false;
  size_t whole = 0;
  for (const JournalRecord& record : ParseJournalRecords(*bytes, whole)) {
    if (Replayable(record)) ApplyOthers(record);
  }
  journalEnd = start + whole;
  // Under the lock a record cut short was left by a process that died while appending it.
  if (whole < bytes->size()) DropTorn(journalEnd, *size);
  return !header.redoing || FinishOthersRedo();
}

void IniStore::Impl::AfterOthersCheckpoint(bool seenAll) {
  // A file the checkpoint left as it was keeps its stamp, and one it wrote again as this
  // process holds it reads back equal at its next use (IniFileCache::Load): neither is taken
  // for an edit. Nothing else may be taken as current: a file edited by hand meanwhile would
  // be hidden, and this process's next write at its stale offsets would break it.
  cache.ForEach([seenAll](const std::string& path, CachedFile& entry) {
    if (!seenAll) {
      // Records this process never saw went into the files; a stamp does not tell which (a
      // same-length write within the clock's tick leaves it as it was), so each is read
      // again, and taken as it was when its bytes are.
      IniFileCache::Forget(entry);
      return;
    }
    if (!entry.lagging) return;
    // The checkpoint did this process's records too, so the file holds what it lacked.
    entry.stamp = platform::StatFile(path);
    entry.lagging = false;
    entry.unsaved.Clear();
    entry.pendingTemporary.clear();
  });
  for (const std::string& name : unsavedFiles) LogCaughtUp(name);
  unsavedFiles.clear();
  chained.clear();
}

void IniStore::Impl::ApplyOthers(const JournalRecord& record) {
  for (const JournalEntry& written : record) {
    const std::string path = PathOf(written.file);
    CachedFile* entry = cache.Find(path);
    KeepOthersForSnapshot(written, entry);
    switch (written.kind) {
      case JournalEntry::Kind::kInPlace:
        chained.insert(written.file);
        if (entry == nullptr) break;
        // A lagging file's cache holds what the file lacks; the writes go on top of it.
        if ((entry->stamp || entry->lagging) &&
            entry->file.ApplyWritten(written.patches, written.tail)) {
          entry->stamp = platform::StatFile(path);
          entry->version = IniFileCache::NewVersion();  // what was worked out from it is old
        } else {
          Superseded(written.file, *entry);
        }
        break;
      case JournalEntry::Kind::kWhole: {
        chained.erase(written.file);
        // The new bytes hold every change this process made to the file too.
        const std::string temporary = PathOf(written.temporary);
        if (!platform::FileExists(temporary) || platform::MoveTemporaryOver(temporary, path)) {
          if (entry != nullptr) Superseded(written.file, *entry);
          break;
        }
        // Its writer could not put it in place either (the file is held open): this process
        // takes the new bytes as its own lagging file, which its next write or checkpoint
        // puts in place.
        std::optional<std::string> bytes = platform::ReadWholeFile(temporary);
        std::optional<IniFile> parsed = bytes ? IniFile::Parse(std::move(*bytes)) : std::nullopt;
        CachedFile& held = cache.Entry(path);
        if (!parsed) {
          Superseded(written.file, held);
          break;
        }
        held.file = std::move(*parsed);
        held.version = IniFileCache::NewVersion();
        held.stamp = platform::StatFile(path);
        held.exists = held.stamp.has_value();
        held.unsaved.Clear();
        held.pendingTemporary.clear();
        Lagging(written.file, held);
        break;
      }
      case JournalEntry::Kind::kBase:
        chained.erase(written.file);
        if (entry != nullptr && !entry->lagging) IniFileCache::Forget(*entry);
        break;
    }
  }
}

void IniStore::Impl::KeepOthersForSnapshot(const JournalEntry& written, const CachedFile* entry) {
  std::shared_ptr<FolderSnapshot> running = snapshot.lock();
  if (!running || written.kind == JournalEntry::Kind::kBase) return;  // a base writes nothing
  if (written.kind == JournalEntry::Kind::kInPlace && written.carriesChanges &&
      written.overwritten.size() == written.patches.size() + (written.tail ? 1 : 0)) {
    std::vector<FolderSnapshot::Undo> overwritten;
    overwritten.reserve(written.overwritten.size());
    for (size_t p = 0; p < written.patches.size(); ++p) {
      overwritten.push_back({written.patches[p].offset, written.overwritten[p]});
    }
    std::optional<uint64_t> sizeBefore;
    if (written.tail) {
      overwritten.push_back({written.tail->offset, written.overwritten.back()});
      sizeBefore = written.tail->offset + written.overwritten.back().size();
    }
    running->KeepOverwritten(written.file, overwritten, sizeBefore);
    return;
  }
  // The file as this process holds it is the file before the write when it is current: read
  // from disk, or kept up with every record since, and not behind it.
  if (entry == nullptr || !entry->stamp || entry->lagging || !entry->exists) {
    running->Lose(written.file);
    return;
  }
  const std::string& bytes = entry->file.bytes();
  if (written.kind == JournalEntry::Kind::kWhole) {
    running->Keep(written.file, bytes);
    return;
  }
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  for (const IniPlan::Patch& patch : written.patches) {
    ranges.emplace_back(patch.offset, patch.bytes.size());
  }
  if (written.tail && written.tail->offset <= bytes.size()) {
    ranges.emplace_back(written.tail->offset, bytes.size() - written.tail->offset);
  }
  running->KeepRanges(written.file, bytes, ranges);
}

void IniStore::Impl::Superseded(const std::string& name, CachedFile& entry) {
  IniFileCache::Forget(entry);
  if (unsavedFiles.erase(name) != 0) LogCaughtUp(name);
}

}  // namespace yx
