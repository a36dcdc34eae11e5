// Saving a transaction through the redo journal, checkpoints, and the replay after a crash.
#include <algorithm>
#include <utility>

#include "store/ini_store_state.h"
#include "store/journal.h"

namespace yx {

namespace {

// The journal is emptied once it holds this much; a checkpoint costs one sync per file
// written in place since the last one.
constexpr uint64_t kCheckpointBytes = uint64_t{8} << 20;
// How much of what precedes a tail written in place the journal keeps to recognise the file.
constexpr size_t kTailGuardBytes = 32;

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

IniStore::Impl::Impl(const std::string& folderWithSlash)
    : folder(folderWithSlash), journalPath(folderWithSlash + std::string(kJournalFileName)) {}

bool IniStore::Impl::Step(std::string_view step, const std::string& file) {
  std::function<bool(std::string_view, const std::string&)> hook;
  {
    std::lock_guard<std::mutex> guard(hooksMutex);
    hook = stepHook;
  }
  return !hook || hook(step, file);
}

bool IniStore::Impl::EnsureRecovered() {
  if (recovered) return true;
  std::optional<std::string> bytes;
  if (platform::FileExists(journalPath)) {
    bytes = platform::ReadWholeFile(journalPath);
    if (!bytes) return false;
  }
  const JournalContents journal = ParseJournal(bytes ? *bytes : std::string());
  // A record cut short never happened; cut it off, or later records would follow it unseen.
  if (bytes && journal.validBytes < bytes->size() &&
      !platform::TruncateDurably(journalPath, journal.validBytes)) {
    return false;
  }
  journalBytes = journal.validBytes;

  // Every file's changes over all records, each key's last change in its first place (the
  // same files as replaying record after record would give), and the tails written in place
  // since the file was last replaced whole, in the order they were written.
  struct Replay {
    ChangeSet changes;
    std::vector<const JournalTail*> tails;
  };
  std::map<std::string, Replay> replay;
  std::vector<std::string> order;
  for (const JournalRecord& record : journal.records) {
    for (const JournalFileChanges& file : record) {
      auto [found, added] = replay.try_emplace(file.file);
      if (added) order.push_back(file.file);
      found->second.changes.AddAll(file.changes);
      if (file.whole) found->second.tails.clear();
      if (file.tail) found->second.tails.push_back(&*file.tail);
    }
  }
  std::vector<std::pair<const std::string*, CachedFile*>> loaded;
  for (const std::string& name : order) {
    CachedFile* entry = cache.Load(PathOf(name));
    if (entry == nullptr) return false;  // replayed once it can be read
    loaded.emplace_back(&name, entry);
  }
  for (auto [name, entry] : loaded) {
    const Replay& file = replay[*name];
    const bool restored = RestoreTails(*entry, file.tails);
    IniPlan plan = entry->file.Plan(file.changes.changes(), /*forceRewrite=*/true);
    if (restored && !plan.Changes()) {
      plan.rewrite = true;
      plan.bytes = entry->file.bytes();
    }
    if (plan.Changes()) {
      platform::CreateDirectories(ParentOf(PathOf(*name)));
      WriteFile(*name, *entry, std::move(plan), file.changes.changes(), /*inPlace=*/false);
    }
    platform::DiscardStrayTemporaries(PathOf(*name));
  }
  recovered = true;
  if (journalBytes > 0) Checkpoint();
  return true;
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
    bool inPlace;
  };
  std::vector<Planned> planned;
  JournalRecordWriter record;
  for (const std::string& name : pending.order) {
    PendingFile& open = pending.files[name];
    if (open.overlay.empty() || open.cached == nullptr) continue;
    CachedFile& entry = *open.cached;
    IniPlan plan =
        entry.file.Plan(open.overlay.changes(), !entry.unsaved.empty(), &open.overlay.lines());
    if (!plan.Changes()) continue;
    const size_t size =
        plan.rewrite ? plan.bytes.size() : entry.file.bytes().size() + plan.bytes.size();
    if (size > IniFile::kMaxBytes) return CommitResult{false, name};
    // A write into a folder that does not exist fails, as the private-profile functions do.
    if (!entry.exists && !platform::DirectoryExists(ParentOf(PathOf(name)))) {
      return CommitResult{false, name};
    }
    // In place only over a file that holds exactly what the cache holds.
    const bool inPlace = !plan.rewrite && entry.exists && entry.unsaved.empty();
    std::optional<JournalTail> tail;
    if (inPlace && plan.tail) {
      const std::string& bytes = entry.file.bytes();
      const size_t guard = std::min<size_t>(plan.tailOffset, kTailGuardBytes);
      const size_t guardStart = static_cast<size_t>(plan.tailOffset) - guard;
      // The guard as the file holds it once the patches before the tail are written.
      std::string guardBytes = bytes.substr(guardStart, guard);
      for (const IniPlan::Patch& patch : plan.patches) {
        const size_t from = std::max<size_t>(guardStart, patch.offset);
        const size_t to = std::min<size_t>(plan.tailOffset, patch.offset + patch.bytes.size());
        if (from < to) {
          guardBytes.replace(from - guardStart, to - from, patch.bytes, from - patch.offset,
                             to - from);
        }
      }
      tail = JournalTail{plan.tailOffset, bytes.size(), std::move(guardBytes), plan.bytes};
    }
    record.AddFile(name, open.overlay.changes(), !inPlace, tail ? &*tail : nullptr);
    planned.push_back(Planned{&name, &entry, std::move(plan), &open.overlay.changes(), inPlace});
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
  const std::string journalName(kJournalFileName);
  if (!recovered) return CommitResult{false, journalName};
  const std::string bytes = record.Finish();
  if (!Step("journal", journalName) || !platform::AppendDurably(journalPath, bytes)) {
    // The append may have left part of the record behind; cut it off so that later records
    // are not hidden behind it.
    platform::TruncateDurably(journalPath, journalBytes);
    return CommitResult{false, journalName};
  }
  journalBytes += bytes.size();
  Step("synced", journalName);

  // The command is saved: from here on nothing it changed can be lost or refused.
  for (Planned& p : planned) {
    WriteFile(*p.name, *p.entry, std::move(p.plan), *p.changes, p.inPlace);
  }
  if (journalBytes >= kCheckpointBytes) Checkpoint();
  return {};
}

void IniStore::Impl::WriteFile(const std::string& name, CachedFile& entry, IniPlan plan,
                               const std::vector<IniChange>& changes, bool inPlace) {
  const std::string path = PathOf(name);
  KeepForSnapshot(name, entry);
  const bool compaction = plan.compaction;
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
  }
  if (!entry.file.Apply(std::move(plan))) return;  // planned within the size limit: never
  if (!inPlace) {
    // The whole file as it now is: new files and those behind on unsaved changes too.
    if (compaction) Step("compact", name);
    std::optional<std::string> temporary;
    if (Step("temporary", name)) temporary = platform::WriteTemporary(path, entry.file.bytes());
    if (temporary && !Step("replace", name)) {
      platform::DiscardTemporary(*temporary);
      temporary.reset();
    }
    written = temporary && platform::CommitReplace(*temporary, path);
  }
  if (!written) {
    entry.unsaved.AddAll(changes);
    unsavedFiles.insert(name);
    return;
  }
  IniFileCache::Written(path, entry);
  unsavedFiles.erase(name);
  if (inPlace) {
    syncFiles.insert(name);
  } else {
    syncFiles.erase(name);
  }
  Step("written", name);
}

void IniStore::Impl::KeepForSnapshot(const std::string& name, const CachedFile& entry) {
  if (std::shared_ptr<FolderSnapshot> running = snapshot.lock()) {
    if (entry.exists) running->Keep(name, entry.file.bytes());
  }
}

bool IniStore::Impl::RestoreTails(CachedFile& entry, const std::vector<const JournalTail*>& tails) {
  if (tails.empty()) return false;
  std::string bytes = entry.file.bytes();
  bool restored = false;
  for (const JournalTail* tail : tails) {
    // Only over the file the tail was written on: its size somewhere between before and after
    // (a torn write), the bytes before the tail as they were.
    const uint64_t after = tail->offset + tail->bytes.size();
    const uint64_t low = std::min(tail->sizeBefore, after);
    const uint64_t high = std::max(tail->sizeBefore, after);
    if (bytes.size() < low || bytes.size() > high || tail->offset < tail->guard.size() ||
        tail->offset > bytes.size() ||
        bytes.compare(tail->offset - tail->guard.size(), tail->guard.size(), tail->guard) != 0) {
      continue;
    }
    bytes.resize(static_cast<size_t>(tail->offset));
    bytes += tail->bytes;
    restored = true;
  }
  if (!restored) return false;
  std::optional<IniFile> parsed = IniFile::Parse(std::move(bytes));
  if (!parsed) return false;
  entry.file = std::move(*parsed);
  return true;
}

bool IniStore::Impl::WriteUnsaved() {
  const std::set<std::string> names = unsavedFiles;
  for (const std::string& name : names) {
    CachedFile* entry = cache.Load(PathOf(name));
    if (entry == nullptr) continue;
    KeepForSnapshot(name, *entry);
    std::optional<std::string> temporary;
    if (Step("temporary", name)) {
      temporary = platform::WriteTemporary(PathOf(name), entry->file.bytes());
    }
    if (temporary && platform::CommitReplace(*temporary, PathOf(name))) {
      IniFileCache::Written(PathOf(name), *entry);
      unsavedFiles.erase(name);
      syncFiles.erase(name);
    }
  }
  return unsavedFiles.empty();
}

bool IniStore::Impl::Checkpoint() {
  if (!recovered || !WriteUnsaved()) return false;
  for (auto it = syncFiles.begin(); it != syncFiles.end();) {
    if (!Step("sync", *it) || !platform::SyncFile(PathOf(*it))) return false;
    it = syncFiles.erase(it);
  }
  if (journalBytes == 0) return true;
  const std::string journalName(kJournalFileName);
  if (!Step("truncate", journalName) || !platform::TruncateDurably(journalPath, 0)) return false;
  journalBytes = 0;
  return true;
}

}  // namespace yx
