// The replay after a crash: every record's writes done again, in order, so that each file holds
// exactly what the last saved command left.
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/shown_text.h"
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

std::vector<std::pair<std::string, FileRedo>> RedoPlan(const std::vector<JournalRecord>& records,
                                                       const std::vector<bool>& admitted) {
  std::vector<std::pair<std::string, FileRedo>> files;
  std::map<std::string, size_t> index;
  for (size_t r = 0; r < records.size(); ++r) {
    if (!admitted[r]) continue;
    for (const JournalEntry& entry : records[r]) {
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
// Links are never followed: what they lead to is not the folder's.
void DiscardTemporariesUnder(const std::string& folder, int depth) {
  std::optional<std::vector<platform::DirectoryEntry>> entries = platform::ListDirectory(folder);
  if (!entries) return;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (entry.isLink) continue;
    if (entry.isDirectory) {
      if (depth > 0) DiscardTemporariesUnder(folder + entry.name + "/", depth - 1);
    } else if (entry.name.find(platform::kTemporaryInfix) != std::string::npos) {
      platform::DiscardTemporary(folder + entry.name);
    }
  }
}

void Overwrite(std::string& bytes, const IniPlan::Patch& patch) {
  const size_t end = static_cast<size_t>(patch.offset) + patch.bytes.size();
  if (bytes.size() < end) bytes.resize(end, '\0');
  bytes.replace(static_cast<size_t>(patch.offset), patch.bytes.size(), patch.bytes);
}

// Whether the file already holds what its in-place writes leave, so that doing them again would
// change no byte: another process (or an earlier redo) brought it that far. Such a file is left
// untouched, and nobody who holds it sees it change.
bool HoldsWrites(const std::string& path, const std::vector<const JournalEntry*>& writes) {
  const std::optional<platform::FileStamp> stamp = platform::StatFile(path);
  if (!stamp || stamp->size > IniFile::kMaxBytes) return false;
  const std::optional<std::string> now = platform::ReadWholeFile(path);
  if (!now) return false;
  std::string after = *now;
  for (const JournalEntry* entry : writes) {
    for (const IniPlan::Patch& patch : entry->patches) Overwrite(after, patch);
    if (entry->tail) {
      Overwrite(after, *entry->tail);
      after.resize(static_cast<size_t>(entry->tail->offset) + entry->tail->bytes.size());
    }
  }
  return after == *now;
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
  for (const auto& [name, redo] : RedoPlan(contents.records, Admitted(contents.records))) {
    if (!redo.inPlace.empty()) chained.insert(name);
  }
  if (!contents.records.empty()) Checkpoint();
  return true;
}

bool IniStore::Impl::MarkRedoing(bool redoing) {
  std::optional<std::string> bytes = journal.Read(0, kJournalHeaderBytes);
  if (!bytes || bytes->size() < kJournalHeaderBytes) return !redoing;  // no records to redo
  std::optional<JournalHeader> header = ParseJournalHeader(*bytes);
  if (!header) return false;
  if (header->redoing == redoing) return true;
  header->redoing = redoing;
  return Step("mark", kJournalName) && journal.WriteAt(0, EncodeJournalHeader(*header)) &&
         journal.Sync();
}

bool IniStore::Impl::Redo(const std::vector<JournalRecord>& records) {
  // The mark goes into the journal before the first write: should this process stop part-way,
  // files may hold an earlier record's bytes over a later one's, and whoever takes the lock
  // next must finish the redo rather than take them for a hand edit.
  bool marked = false;
  auto mark = [this, &marked] { return marked || (marked = MarkRedoing(true)); };
  for (const auto& [name, redo] : RedoPlan(records, Admitted(records))) {
    const std::string path = PathOf(name);
    if (redo.start != nullptr && redo.start->kind == JournalEntry::Kind::kWhole) {
      // Still there: its rename never happened.
      const std::string temporary = PathOf(redo.start->temporary);
      if (platform::FileExists(temporary) &&
          !(mark() && Step("replace", name) && platform::MoveTemporaryOver(temporary, path))) {
        return false;
      }
    }
    // A file removed by hand since is left removed.
    if (!redo.inPlace.empty() && platform::FileExists(path) && !HoldsWrites(path, redo.inPlace)) {
      if (!mark()) return false;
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
  return !marked || MarkRedoing(false);
}

bool IniStore::Impl::FinishOthersRedo() {
  std::optional<std::vector<JournalRecord>> records = ReadRecords();
  if (!records || !Redo(*records) || !MarkRedoing(false)) return false;
  writtenEnd = journalEnd;
  return true;
}

std::vector<bool> IniStore::Impl::Admitted(const std::vector<JournalRecord>& records) {
  std::vector<bool> admitted(records.size(), true);
  for (size_t r = 0; r < records.size(); ++r) admitted[r] = Replayable(records[r]);
  return admitted;
}

bool IniStore::Impl::Replayable(const JournalRecord& record) {
  std::optional<JournalFault> fault = FaultOf(record);
  for (size_t e = 0; !fault && e < record.size(); ++e) {
    for (const std::string* name : {&record[e].file, &record[e].temporary}) {
      if (!fault && !name->empty() && platform::PathHasLink(folder, *name)) {
        fault = JournalFault{*name, "路径经过链接"};
      }
    }
  }
  if (!fault) return true;
  // Each refused record is told once, whichever replay or command meets it again.
  if (refusedRecords.insert(std::hash<std::string>{}(EncodeJournalRecord(record))).second) {
    Log("云岫问道录：" + kJournalName + " 里有一条记录不能重做（" +
        platform::ShownText(fault->file) + "：" + fault->reason + "），已跳过，其余记录照常重做");
  }
  return false;
}

}  // namespace yx
