// Saving a transaction: each file's changes planned, the journal record that holds every byte
// they write appended and synced, then the writes themselves, in place or whole.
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

struct IniStore::Impl::PlannedFile {
  const std::string* name;
  CachedFile* entry;
  IniPlan plan;
  PendingFile* open;
  std::string temporary;  // the new bytes of a file written whole
  const std::string& whole() const {
    return open->rewritten ? open->rewritten->bytes() : plan.bytes;
  }
};

CommitResult IniStore::Impl::PlanFiles(Store::Pending& pending, std::vector<PlannedFile>& planned) {
  // A file that exists but could not be read blocks the whole command: saving the rest would
  // report as done a change that never reached that file.
  if (pending.changeRequested) {
    for (const std::string& name : pending.order) {
      if (pending.files[name].cached == nullptr) return CommitResult{false, name};
    }
  }
  for (const std::string& name : pending.order) {
    PendingFile& open = pending.files[name];
    if (open.cached == nullptr) continue;
    if (open.tooLarge) return CommitResult{false, name};
    CachedFile& entry = *open.cached;
    IniPlan plan;
    if (open.rewritten) {
      // The transaction's own copy of the file takes its other changes too and is written whole.
      IniPlan onTop = open.rewritten->Plan(open.overlay.changes());
      if (onTop.Changes() && !open.rewritten->Apply(std::move(onTop))) {
        return CommitResult{false, name};
      }
      plan.rewrite = true;
    } else {
      if (open.overlay.empty()) continue;
      // In place only over a file that holds exactly what the cache holds.
      plan = entry.file.Plan(open.overlay.changes(), entry.lagging || !entry.exists);
      if (!plan.Changes()) continue;
      const size_t size =
          plan.rewrite ? plan.bytes.size() : entry.file.bytes().size() + plan.bytes.size();
      if (size > IniFile::kMaxBytes) return CommitResult{false, name};
    }
    // A write into a folder that does not exist fails, as the private-profile functions do.
    if (!entry.exists && !platform::DirectoryExists(ParentOf(PathOf(name)))) {
      return CommitResult{false, name};
    }
    planned.push_back(PlannedFile{&name, &entry, std::move(plan), &open, {}});
  }
  return {};
}

CommitResult IniStore::Impl::InjectedFault(const std::vector<PlannedFile>& planned) {
  std::function<bool(const std::string&)> fault;
  {
    std::lock_guard<std::mutex> guard(hooksMutex);
    fault = writeFault;
  }
  if (fault) {
    for (const PlannedFile& p : planned) {
      if (!fault(*p.name)) return CommitResult{false, *p.name};
    }
  }
  return {};
}

void IniStore::Impl::DiscardTemporaries(const std::vector<PlannedFile>& planned) {
  for (const PlannedFile& p : planned) {
    if (!p.temporary.empty()) platform::DiscardTemporary(p.temporary);
  }
}

CommitResult IniStore::Impl::WriteTemporaries(std::vector<PlannedFile>& planned) {
  std::set<std::string> folders;
  for (PlannedFile& p : planned) {
    if (!p.plan.rewrite) continue;
    if (p.plan.compaction) Step("compact", *p.name);
    std::optional<std::string> temporary;
    if (Step("temporary", *p.name)) {
      temporary = platform::WriteTemporary(PathOf(*p.name), p.whole());
    }
    if (!temporary) {
      DiscardTemporaries(planned);
      return CommitResult{false, *p.name};
    }
    p.temporary = std::move(*temporary);
    folders.insert(ParentOf(PathOf(*p.name)));
  }
  for (const std::string& parent : folders) platform::SyncFolderOf(parent + "/");
  return {};
}

std::string IniStore::Impl::RecordOf(const std::vector<PlannedFile>& planned) const {
  JournalRecordWriter record;
  for (const PlannedFile& p : planned) {
    if (p.plan.rewrite) {
      record.AddWhole(*p.name, p.temporary.substr(folder.size()));
    } else {
      const IniPlan::Patch tail{p.plan.tailOffset, p.plan.bytes};
      record.AddInPlace(*p.name, p.plan.patches, p.plan.tail ? &tail : nullptr,
                        p.entry->file.bytes(), p.open->overlay.changes());
    }
  }
  return record.Finish();
}

CommitResult IniStore::Impl::Save(Store::Pending& pending) {
  std::vector<PlannedFile> planned;
  if (CommitResult blocked = PlanFiles(pending, planned); !blocked.ok) return blocked;
  if (planned.empty()) return {};
  if (CommitResult refused = InjectedFault(planned); !refused.ok) return refused;
  if (!recovered) return CommitResult{false, kJournalName};
  if (CommitResult unwritten = WriteTemporaries(planned); !unwritten.ok) return unwritten;

  const bool inOrder = writtenEnd == journalEnd;
  if (!Append(RecordOf(planned))) {
    DiscardTemporaries(planned);
    return CommitResult{false, kJournalName};
  }
  Step("synced", kJournalName);

  // The command is saved: from here on nothing it changed can be lost or refused.
  bool allWritten = true;
  for (PlannedFile& p : planned) {
    WriteFile(*p.name, *p.entry, std::move(p.plan), *p.open, p.temporary);
    allWritten = allWritten && !p.entry->lagging;
  }
  if (inOrder && allWritten) writtenEnd = journalEnd;
  if (journalEnd >= kCheckpointBytes) Checkpoint();
  return {};
}

void IniStore::Impl::WriteFile(const std::string& name, CachedFile& entry, IniPlan plan,
                               PendingFile& open, const std::string& temporary) {
  const std::string path = PathOf(name);
  KeepForSnapshot(name, entry, &plan);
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
  if (open.rewritten) {
    // A lagging file's changes are kept as changes, to go again on top of a hand edit: the
    // rewritten sections' entries that differ, then the overlay's own.
    if (!written) {
      for (const std::string& section : open.rewrittenSections) {
        open.rewritten->ForEachKey(section, [&](std::string_view key, std::string_view value) {
          if (entry.file.Get(section, key) != value) {
            entry.unsaved.Add(IniChange{section, std::string(key), std::string(value)});
          }
        });
      }
    }
    entry.file = std::move(*open.rewritten);
  } else if (!entry.file.Apply(std::move(plan))) {
    return;  // planned within the size limit: never
  }
  if (!written) {
    entry.unsaved.AddAll(open.overlay.changes());
    Lagging(name, entry);
    return;
  }
  CaughtUp(name, entry);
  Step("written", name);
}

void IniStore::Impl::KeepForSnapshot(const std::string& name, const CachedFile& entry,
                                     const IniPlan* plan) {
  std::shared_ptr<FolderSnapshot> running = snapshot.lock();
  if (!running || !entry.exists) return;
  const std::string& bytes = entry.file.bytes();
  if (plan == nullptr || plan->rewrite) {
    running->Keep(name, bytes);
    return;
  }
  // Writes in place are planned only over a file that holds exactly the cache's bytes.
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  for (const IniPlan::Patch& patch : plan->patches)
    ranges.emplace_back(patch.offset, patch.bytes.size());
  if (plan->tail) ranges.emplace_back(plan->tailOffset, bytes.size() - plan->tailOffset);
  running->KeepRanges(name, bytes, ranges);
}

}  // namespace yx
