// The replay after a crash: every record's writes done again, in order, so that each file holds
// exactly what the last saved command left.
#include <algorithm>
#include <utility>

#include "store/ini_store_state.h"
#include "store/journal.h"

namespace yx {

namespace {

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
  writtenEnd = journalEnd;  // the replay wrote every record
  chained.clear();
  for (const auto& [name, redo] : RedoPlan(contents.records)) {
    if (!redo.inPlace.empty()) chained.insert(name);
  }
  if (!contents.records.empty()) Checkpoint();
  return true;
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

}  // namespace yx
