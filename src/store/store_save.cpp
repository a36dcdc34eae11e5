// Saving a transaction through the redo journal, checkpoints, the replay after a crash, and
// keeping up with other processes that save into the same folder.
#include <algorithm>
#include <utility>

#include "store/ini_store_state.h"
#include "store/journal.h"

namespace yx {

namespace {

// The journal is emptied once it holds this much; a checkpoint costs one sync per file
// written in place since the last one.
constexpr uint64_t kCheckpointBytes = uint64_t{8} << 20;

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const std::string kJournalName(kJournalFileName);

// Each file's writes that a replay does again: after the last record that wrote it whole (or
// made it a base), the records that wrote into it in place, in order.
struct FileRedo {
  const JournalEntry* start = nullptr;  // the last whole write or base
  std::vector<const JournalEntry*> inPlace;
};

std::vector<std::pair<std::string, FileRedo>> RedoPlan(const std::vector<JournalRecord>& records) {
  std::vector<std::pair<std::string, FileRedo>> files;
  std::map<std::string, size_t> index;
  for (const JournalRecord& record : records) {
    for (const JournalEntry& entry : record) {
      auto [found, added] = index.try_emplace(entry.file, files.size());
      if (added) files.emplace_back(entry.file, FileRedo{});
      FileRedo& redo = files[found->second].second;
      if (entry.kind == JournalEntry::Kind::kInPlace) {
        redo.inPlace.push_back(&entry);
      } else {
        redo.start = &entry;
        redo.inPlace.clear();
      }
    }
  }
  return files;
}

// Removes every temporary under the folder (and its sub-folders, where the game's files are).
void DiscardTemporariesUnder(const std::string& folder, int depth) {
  std::optional<std::vector<platform::DirectoryEntry>> entries = platform::ListDirectory(folder);
  if (!entries) return;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (entry.isDirectory) {
      if (depth > 0) DiscardTemporariesUnder(folder + entry.name + "/", depth - 1);
    } else if (entry.name.find(platform::kTemporaryInfix) != std::string::npos) {
      platform::DiscardTemporary(folder + entry.name);
    }
  }
}

}  // namespace

IniStore::Impl::Impl(const std::string& folderWithSlash)
    : folder(folderWithSlash), journalPath(folderWithSlash + kJournalName) {}

bool IniStore::Impl::Step(std::string_view step, const std::string& file) {
  std::function<bool(std::string_view, const std::string&)> hook;
  {
    std::lock_guard<std::mutex> guard(hooksMutex);
    hook = stepHook;
  }
  return !hook || hook(step, file);
}

void IniStore::Impl::Log(const std::string& line) {
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> guard(hooksMutex);
    sink = log;
  }
  if (sink) sink(line);
}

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
    if (platform::SyncFile(PathOf(name)) && Append(base.Finish())) chained.erase(name);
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
  const uint64_t at = header.empty() ? *size : 0;
  if (!Step("journal", kJournalName) || !journal.WriteAt(at, header + record) || !journal.Sync()) {
    // The write may have left part of the record behind; cut it off so that later records
    // are not hidden behind it.
    if (journal.Truncate(*size)) journal.Sync();
    return false;
  }
  journalEnd = at + header.size() + record.size();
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

bool IniStore::Impl::EnsureRecovered() {
  if (recovered) return true;
  if (!journal.open()) return false;
  const std::optional<uint64_t> size = journal.Size();
  std::optional<std::string> bytes = size ? journal.Read(0, *size) : std::nullopt;
  if (!bytes) return false;
  const JournalContents contents = ParseJournal(*bytes);
  // A record cut short never happened; cut it off, or later records would follow it unseen.
  if (contents.validBytes < bytes->size() && !DropTorn(contents.validBytes, bytes->size())) {
    return false;
  }
  // What this process read before (while the replay could not finish) may be older than the
  // replay leaves the files.
  cache.ForEach([](const std::string&, CachedFile& entry) { IniFileCache::Forget(entry); });
  unsavedFiles.clear();
  if (!Redo(contents.records)) return false;
  // What is left are the temporaries of commands a crash stopped before their record.
  DiscardTemporariesUnder(folder, 1);
  recovered = true;
  generation = contents.header.generation;
  journalEnd = contents.validBytes;
  chained.clear();
  for (const auto& [name, redo] : RedoPlan(contents.records)) {
    if (!redo.inPlace.empty()) chained.insert(name);
  }
  if (!contents.records.empty()) Checkpoint();
  return true;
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
    AfterOthersCheckpoint(header.generation == generation + 1 && header.previousEnd == journalEnd);
    generation = header.generation;
    journalEnd = std::min<uint64_t>(*size, kJournalHeaderBytes);
  }
  const uint64_t start = std::max<uint64_t>(journalEnd, kJournalHeaderBytes);
  if (*size <= start) return true;
  std::optional<std::string> bytes = journal.Read(start, *size - start);
  if (!bytes) return false;
  size_t whole = 0;
  for (const JournalRecord& record : ParseJournalRecords(*bytes, whole)) ApplyOthers(record);
  journalEnd = start + whole;
  // Under the lock a record cut short was left by a process that died while appending it.
  if (whole < bytes->size()) DropTorn(journalEnd, *size);
  return true;
}

void IniStore::Impl::AfterOthersCheckpoint(bool seenAll) {
  cache.ForEach([seenAll](const std::string& path, CachedFile& entry) {
    const std::optional<platform::FileStamp> now = platform::StatFile(path);
    if (!entry.stamp || (!seenAll && now != entry.stamp)) {
      IniFileCache::Forget(entry);  // read again: another process changed it
      return;
    }
    // The checkpoint wrote what this process holds (its redo of every record).
    entry.stamp = now;
    entry.lagging = false;
    entry.unsaved.Clear();
    entry.pendingTemporary.clear();
  });
  for (const std::string& name : unsavedFiles) {
    Log("云岫问道录：" + PathOf(name) + " 已补上之前没能写进去的改动");
  }
  unsavedFiles.clear();
  chained.clear();
}

void IniStore::Impl::ApplyOthers(const JournalRecord& record) {
  for (const JournalEntry& written : record) {
    const std::string path = PathOf(written.file);
    CachedFile* entry = cache.Find(path);
    switch (written.kind) {
      case JournalEntry::Kind::kInPlace:
        chained.insert(written.file);
        if (entry == nullptr) break;
        if (entry->stamp && entry->file.ApplyWritten(written.patches, written.tail)) {
          entry->stamp = platform::StatFile(path);
        } else {
          IniFileCache::Forget(*entry);
        }
        break;
      case JournalEntry::Kind::kWhole: {
        chained.erase(written.file);
        const std::string temporary = PathOf(written.temporary);
        if (!platform::FileExists(temporary) || platform::MoveTemporaryOver(temporary, path)) {
          if (entry != nullptr) IniFileCache::Forget(*entry);
          break;
        }
        // Its writer could not put it in place either (the file is held open): this process
        // takes the new bytes as its own lagging file, which its next write or checkpoint
        // puts in place.
        std::optional<std::string> bytes = platform::ReadWholeFile(temporary);
        std::optional<IniFile> parsed = bytes ? IniFile::Parse(std::move(*bytes)) : std::nullopt;
        CachedFile& held = cache.Entry(path);
        if (!parsed) {
          IniFileCache::Forget(held);
          break;
        }
        held.file = std::move(*parsed);
        held.stamp = platform::StatFile(path);
        held.exists = held.stamp.has_value();
        held.unsaved.Clear();
        Lagging(written.file, held);
        break;
      }
      case JournalEntry::Kind::kBase:
        chained.erase(written.file);
        if (entry != nullptr) IniFileCache::Forget(*entry);
        break;
    }
  }
}

CommitResult IniStore::Impl::Save(Store::Pending& pending) {
  // A file that exists but could not be read blocks the whole command: saving the rest would
  // report as done a change that never reached that file.
  if (pending.changeRequested) {
    for (const std::string& name : pending.order) {
      if (pending.files[name].cached == nullptr) return CommitResult{false, name};
    }
  }

  struct Planned {
    const std::string* name;
    CachedFile* entry;
    IniPlan plan;
    const std::vector<IniChange>* changes;
    std::string temporary;  // the new bytes of a file written whole
  };
  std::vector<Planned> planned;
  for (const std::string& name : pending.order) {
    PendingFile& open = pending.files[name];
    if (open.overlay.empty() || open.cached == nullptr) continue;
    CachedFile& entry = *open.cached;
    // In place only over a file that holds exactly what the cache holds.
    IniPlan plan = entry.file.Plan(open.overlay.changes(), entry.lagging || !entry.exists,
                                   &open.overlay.lines());
    if (!plan.Changes()) continue;
    const size_t size =
        plan.rewrite ? plan.bytes.size() : entry.file.bytes().size() + plan.bytes.size();
    if (size > IniFile::kMaxBytes) return CommitResult{false, name};
    // A write into a folder that does not exist fails, as the private-profile functions do.
    if (!entry.exists && !platform::DirectoryExists(ParentOf(PathOf(name)))) {
      return CommitResult{false, name};
    }
    planned.push_back(Planned{&name, &entry, std::move(plan), &open.overlay.changes(), {}});
  }
  if (planned.empty()) return {};

  std::function<bool(const std::string&)> fault;
  {
    std::lock_guard<std::mutex> guard(hooksMutex);
    fault = writeFault;
  }
  if (fault) {
    for (const Planned& p : planned) {
      if (!fault(*p.name)) return CommitResult{false, *p.name};
    }
  }
  if (!recovered) return CommitResult{false, kJournalName};

  auto discardTemporaries = [&planned] {
    for (const Planned& p : planned) {
      if (!p.temporary.empty()) platform::DiscardTemporary(p.temporary);
    }
  };
  // The new bytes of each file written whole go to a synced temporary before the record that
  // names it, so that the record always has them.
  std::set<std::string> folders;
  for (Planned& p : planned) {
    if (!p.plan.rewrite) continue;
    if (p.plan.compaction) Step("compact", *p.name);
    std::optional<std::string> temporary;
    if (Step("temporary", *p.name)) {
      temporary = platform::WriteTemporary(PathOf(*p.name), p.plan.bytes);
    }
    if (!temporary) {
      discardTemporaries();
      return CommitResult{false, *p.name};
    }
    p.temporary = std::move(*temporary);
    folders.insert(ParentOf(PathOf(*p.name)));
  }
  for (const std::string& parent : folders) platform::SyncFolderOf(parent + "/");

  JournalRecordWriter record;
  for (const Planned& p : planned) {
    if (p.plan.rewrite) {
      record.AddWhole(*p.name, p.temporary.substr(folder.size()));
    } else {
      const IniPlan::Patch tail{p.plan.tailOffset, p.plan.bytes};
      record.AddInPlace(*p.name, p.plan.patches, p.plan.tail ? &tail : nullptr);
    }
  }
  if (!Append(record.Finish())) {
    discardTemporaries();
    return CommitResult{false, kJournalName};
  }
  Step("synced", kJournalName);

  // The command is saved: from here on nothing it changed can be lost or refused.
  for (Planned& p : planned) {
    WriteFile(*p.name, *p.entry, std::move(p.plan), *p.changes, p.temporary);
  }
  if (journalEnd >= kCheckpointBytes) Checkpoint();
  return {};
}

void IniStore::Impl::WriteFile(const std::string& name, CachedFile& entry, IniPlan plan,
                               const std::vector<IniChange>& changes,
                               const std::string& temporary) {
  const std::string path = PathOf(name);
  KeepForSnapshot(name, entry);
  const bool inPlace = !plan.rewrite;
  bool written = false;
  if (inPlace) {
    std::vector<platform::FilePatch> patches;
    patches.reserve(plan.patches.size() + 1);
    for (const IniPlan::Patch& patch : plan.patches) patches.push_back({patch.offset, patch.bytes});
    std::optional<uint64_t> cutTo;  // only a tail shorter than what it replaces
    if (plan.tail) {
      patches.push_back({plan.tailOffset, plan.bytes});
      const uint64_t size = plan.tailOffset + plan.bytes.size();
      if (size < entry.file.bytes().size()) cutTo = size;
    }
    written = Step("patch", name) && platform::PatchFile(path, patches, cutTo);
    chained.insert(name);
  } else {
    written = Step("replace", name) && platform::MoveTemporaryOver(temporary, path);
    chained.erase(name);
    // An earlier temporary of the file is superseded by this record's.
    if (!entry.pendingTemporary.empty() && entry.pendingTemporary != temporary) {
      platform::DiscardTemporary(entry.pendingTemporary);
    }
    entry.pendingTemporary = written ? std::string() : temporary;
  }
  if (!entry.file.Apply(std::move(plan))) return;  // planned within the size limit: never
  if (!written) {
    entry.unsaved.AddAll(changes);
    Lagging(name, entry);
    return;
  }
  CaughtUp(name, entry);
  Step("written", name);
}

void IniStore::Impl::KeepForSnapshot(const std::string& name, const CachedFile& entry) {
  if (std::shared_ptr<FolderSnapshot> running = snapshot.lock()) {
    if (entry.exists) running->Keep(name, entry.file.bytes());
  }
}

void IniStore::Impl::Lagging(const std::string& name, CachedFile& entry) {
  entry.lagging = true;
  if (unsavedFiles.insert(name).second) {
    Log("云岫问道录：暂时无法写入 " + PathOf(name) +
        "（被别的程序占用，或磁盘已满）；改动已存进日志，能写入时补上");
  }
}

void IniStore::Impl::CaughtUp(const std::string& name, CachedFile& entry) {
  IniFileCache::Written(PathOf(name), entry);
  if (unsavedFiles.erase(name) != 0) {
    Log("云岫问道录：" + PathOf(name) + " 已补上之前没能写进去的改动");
  }
}

bool IniStore::Impl::WriteUnsaved() {
  const std::set<std::string> names = unsavedFiles;
  for (const std::string& name : names) {
    const std::string path = PathOf(name);
    CachedFile* entry = cache.Find(path);
    if (entry == nullptr) continue;
    KeepForSnapshot(name, *entry);
    if (entry->pendingTemporary.empty()) {
      // The file as this process holds it, saved through the journal like a command.
      std::optional<std::string> temporary;
      if (Step("temporary", name)) temporary = platform::WriteTemporary(path, entry->file.bytes());
      if (!temporary) continue;
      platform::SyncFolderOf(path);
      JournalRecordWriter record;
      record.AddWhole(name, temporary->substr(folder.size()));
      if (!Append(record.Finish())) {
        platform::DiscardTemporary(*temporary);
        continue;
      }
      chained.erase(name);
      entry->pendingTemporary = std::move(*temporary);
    }
    if (Step("replace", name) && platform::MoveTemporaryOver(entry->pendingTemporary, path)) {
      CaughtUp(name, *entry);
    }
  }
  return unsavedFiles.empty();
}

bool IniStore::Impl::Redo(const std::vector<JournalRecord>& records) {
  for (const auto& [name, redo] : RedoPlan(records)) {
    const std::string path = PathOf(name);
    if (redo.start != nullptr && redo.start->kind == JournalEntry::Kind::kWhole) {
      // Still there: its rename never happened.
      const std::string temporary = PathOf(redo.start->temporary);
      if (platform::FileExists(temporary) &&
          !(Step("replace", name) && platform::MoveTemporaryOver(temporary, path))) {
        return false;
      }
    }
    // A file removed by hand since is left removed.
    if (!redo.inPlace.empty() && platform::FileExists(path)) {
      for (const JournalEntry* entry : redo.inPlace) {
        std::vector<platform::FilePatch> patches;
        patches.reserve(entry->patches.size() + 1);
        for (const IniPlan::Patch& patch : entry->patches) {
          patches.push_back({patch.offset, patch.bytes});
        }
        std::optional<uint64_t> size;
        if (entry->tail) {
          patches.push_back({entry->tail->offset, entry->tail->bytes});
          size = entry->tail->offset + entry->tail->bytes.size();
        }
        if (!Step("patch", name) || !platform::PatchFile(path, patches, size)) return false;
      }
    }
    platform::DiscardStrayTemporaries(path);
  }
  return true;
}

bool IniStore::Impl::Checkpoint() {
  if (!recovered || !journal.open() || !WriteUnsaved()) return false;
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
  chained.clear();
  // The redo wrote again what this process holds; only the stamps moved.
  for (const std::string& name : names) {
    CachedFile* entry = cache.Find(PathOf(name));
    if (entry != nullptr && (entry->stamp || entry->lagging)) CaughtUp(name, *entry);
  }
  return true;
}

}  // namespace yx
