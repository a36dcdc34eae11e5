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

// The file with the writes done again on it.
std::string Redone(std::string bytes, const std::vector<const JournalEntry*>& writes) {
  for (const JournalEntry* entry : writes) {
    for (const IniPlan::Patch& patch : entry->patches) Overwrite(bytes, patch);
    if (entry->tail) {
      Overwrite(bytes, *entry->tail);
      bytes.resize(static_cast<size_t>(entry->tail->offset) + entry->tail->bytes.size());
    }
  }
  return bytes;
}

// Whether a crash in the middle of the writes (or of an earlier replay of them) can have left
// the file as it is: every byte they cover is one that was there before one of them or one
// that one of them wrote (or a hole a size reached the disk before its bytes did), and its
// size is one they gave it. A hand edit moves lines, so some covered byte is neither.
bool PartWritten(const std::string& bytes, const std::vector<const JournalEntry*>& writes) {
  enum : uint8_t { kFree, kCovered, kExplained };
  std::vector<uint8_t> state(bytes.size(), kFree);
  auto cover = [&](uint64_t offset, std::string_view written) {
    for (size_t i = 0; i < written.size() && offset + i < bytes.size(); ++i) {
      uint8_t& at = state[static_cast<size_t>(offset + i)];
      if (bytes[static_cast<size_t>(offset + i)] == written[i]) {
        at = kExplained;
      } else if (at == kFree) {
        at = kCovered;
      }
    }
  };
  std::set<uint64_t> sizes;
  std::optional<uint64_t> firstSize;
  for (const JournalEntry* entry : writes) {
    for (size_t p = 0; p < entry->patches.size(); ++p) {
      cover(entry->patches[p].offset, entry->overwritten[p]);
      cover(entry->patches[p].offset, entry->patches[p].bytes);
    }
    if (!entry->tail) continue;
    const IniPlan::Patch& tail = *entry->tail;
    cover(tail.offset, entry->overwritten.back());
    cover(tail.offset, tail.bytes);
    const uint64_t before = tail.offset + entry->overwritten.back().size();
    const uint64_t after = tail.offset + tail.bytes.size();
    sizes.insert({before, after, std::max(before, after)});
    if (!firstSize) firstSize = before;
  }
  for (size_t p = 0; p < bytes.size(); ++p) {
    if (state[p] == kCovered && !(bytes[p] == '\0' && firstSize && p >= *firstSize)) return false;
  }
  return sizes.empty() || sizes.count(bytes.size()) != 0;
}

// Whether the writes tell what they overwrote and what they changed, as records written
// since that came in do.
bool CarryChanges(const std::vector<const JournalEntry*>& writes) {
  return std::all_of(writes.begin(), writes.end(), [](const JournalEntry* entry) {
    return entry->carriesChanges &&
           entry->overwritten.size() == entry->patches.size() + (entry->tail ? 1 : 0);
  });
}

// The edited file with the writes' changes made on it, as the commands made them; nullopt
// when it cannot be read as an INI file or the result would be too large.
std::optional<std::string> Merged(std::string bytes,
                                  const std::vector<const JournalEntry*>& writes) {
  std::optional<IniFile> file = IniFile::Parse(std::move(bytes));
  if (!file) return std::nullopt;
  for (const JournalEntry* entry : writes) {
    IniPlan plan = file->Plan(entry->changes);
    if (plan.Changes() && !file->Apply(std::move(plan))) return std::nullopt;
  }
  return file->bytes();
}

// How a file stands against the in-place writes a replay does again.
enum class FileState { kHoldsWrites, kPartWritten, kEdited, kUnreadable };

FileState StateOf(const std::string& path, const std::vector<const JournalEntry*>& writes) {
  const std::optional<platform::FileStamp> stamp = platform::StatFile(path);
  if (!stamp || stamp->size > IniFile::kMaxBytes) return FileState::kUnreadable;
  const std::optional<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes) return FileState::kUnreadable;
  if (Redone(*bytes, writes) == *bytes) return FileState::kHoldsWrites;
  // Records written before they carried their changes can only be done again as bytes.
  if (!CarryChanges(writes) || PartWritten(*bytes, writes)) return FileState::kPartWritten;
  return FileState::kEdited;
}

// FaultOf, and a link on the way of any name the record holds.
std::optional<JournalFault> FaultIn(const std::string& folder, const JournalRecord& record) {
  std::optional<JournalFault> fault = FaultOf(record);
  for (size_t e = 0; !fault && e < record.size(); ++e) {
    for (const std::string* name : {&record[e].file, &record[e].temporary}) {
      if (!fault && !name->empty() && platform::PathHasLink(folder, *name)) {
        fault = JournalFault{*name, "路径经过链接"};
      }
    }
  }
  return fault;
}

}  // namespace

std::vector<std::string> FilesEditedSinceTheJournal(const std::string& folder,
                                                    const std::vector<JournalRecord>& records) {
  std::vector<bool> admitted(records.size());
  for (size_t r = 0; r < records.size(); ++r) admitted[r] = !FaultIn(folder, records[r]);
  std::vector<std::string> edited;
  for (const auto& [name, redo] : RedoPlan(records, admitted)) {
    const std::string path = folder + name;
    if (!redo.inPlace.empty() && platform::FileExists(path) &&
        StateOf(path, redo.inPlace) == FileState::kEdited) {
      edited.push_back(name);
    }
  }
  return edited;
}

bool IniStore::Impl::EnsureRecovered() {
  if (recovered) return true;
  if (!journal.open()) return false;
  const std::optional<uint64_t> size = journal.Size();
  std::optional<std::string> bytes = size ? journal.Read(0, *size) : std::nullopt;
  if (!bytes) return false;
  if (IsLegacyJournal(*bytes)) {
    if (!ReplayLegacy(*bytes)) return false;
    bytes = journal.Read(0, kJournalHeaderBytes);
    if (!bytes) return false;
  }
  const JournalContents contents = ParseJournal(*bytes);
  // A record cut short never happened; cut it off, or later records would follow it unseen.
  if (contents.validBytes < bytes->size() && !DropTorn(contents.validBytes, bytes->size())) {
    return false;
  }
  // What this process read before (while the replay could not finish) may be older than the
  // replay leaves the files.
  cache.ForEach([](const std::string&, CachedFile& entry) { IniFileCache::Forget(entry); });
  unsavedFiles.clear();
  bool wrote = false;
  if (!Redo(contents.records, &wrote)) return false;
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
  // A replay that wrote nothing found every file holding every record: the records are
  // another live process's, or a crash came after the last of its writes. The journal keeps
  // holding them until a checkpoint, so a process that starts beside another does not make it
  // wait for the syncs of every file the other wrote.
  if (wrote) Checkpoint();
  return true;
}

bool IniStore::Impl::ReplayLegacy(const std::string& bytes) {
  size_t whole = 0;
  const std::vector<LegacyRecord> records = ParseLegacyJournal(bytes, whole);
  // Its rules: every file's changes over all records, each key's last change in its first
  // place, onto the file with the tails written in place since its last whole write put back
  // where they still fit (a power loss may have torn them); the file then written whole.
  struct Replay {
    ChangeSet changes;
    std::vector<const LegacyTail*> tails;
  };
  std::map<std::string, Replay> replay;
  std::vector<std::string> order;
  for (const LegacyRecord& record : records) {
    std::optional<JournalFault> fault = FaultOf(record);
    for (size_t f = 0; !fault && f < record.size(); ++f) {
      if (platform::PathHasLink(folder, record[f].file)) {
        fault = JournalFault{record[f].file, "路径经过链接"};
      }
    }
    if (fault) {
      LogRefused(*fault);
      continue;
    }
    for (const LegacyFileChanges& file : record) {
      auto [found, added] = replay.try_emplace(file.file);
      if (added) order.push_back(file.file);
      found->second.changes.AddAll(file.changes);
      if (file.whole) found->second.tails.clear();
      if (file.tail) found->second.tails.push_back(&*file.tail);
    }
  }
  for (const std::string& name : order) {
    const std::string path = PathOf(name);
    std::string now;
    if (platform::FileExists(path)) {
      std::optional<std::string> read = platform::ReadWholeFile(path);
      if (!read) return false;
      now = std::move(*read);
    }
    for (const LegacyTail* tail : replay[name].tails) {
      // Only over the file the tail was written on: a size between before and after (a torn
      // write) and the bytes before the tail as they were.
      const uint64_t after = tail->offset + tail->bytes.size();
      if (now.size() < std::min(tail->sizeBefore, after) ||
          now.size() > std::max(tail->sizeBefore, after) || tail->offset < tail->guard.size() ||
          tail->offset > now.size() ||
          now.compare(tail->offset - tail->guard.size(), tail->guard.size(), tail->guard) != 0) {
        continue;
      }
      now.resize(static_cast<size_t>(tail->offset));
      now += tail->bytes;
    }
    std::optional<IniFile> file = IniFile::Parse(std::move(now));
    if (!file) return false;
    IniPlan plan = file->Plan(replay[name].changes.changes());
    if (plan.Changes() && !file->Apply(std::move(plan))) return false;
    platform::CreateDirectories(path.substr(0, path.rfind('/')));
    if (!Step("replace", name) || !platform::ReplaceWholeFile(path, file->bytes())) return false;
  }
  Log("云岫问道录：" + kJournalName + " 是升级前的旧格式，其中 " + std::to_string(records.size()) +
      " 条命令已按旧格式的规则写进数据文件" +
      (whole < bytes.size() ? "（末尾 " + std::to_string(bytes.size() - whole) +
                                  " 字节不是完整的记录，那条命令没有回复过，已丢弃）"
                            : std::string()));
  // Every file holds the records now: the journal starts afresh in this format.
  return journal.WriteAt(0, EncodeJournalHeader({})) && journal.Truncate(kJournalHeaderBytes) &&
         journal.Sync();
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

bool IniStore::Impl::Redo(const std::vector<JournalRecord>& records, bool* wrote) {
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
    // A file removed by hand since is left removed. One that holds every write already
    // (another process brought it that far) is left untouched, so nobody who holds it sees it
    // change; one edited by hand since takes the commands' changes, never bytes at offsets
    // the edit moved.
    const FileState state = redo.inPlace.empty() || !platform::FileExists(path)
                                ? FileState::kHoldsWrites
                                : StateOf(path, redo.inPlace);
    if (state == FileState::kEdited && !MergeInto(name, redo.inPlace, mark)) return false;
    if (state == FileState::kPartWritten || state == FileState::kUnreadable) {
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
  if (wrote != nullptr) *wrote = marked;  // the mark goes in before any write
  return !marked || MarkRedoing(false);
}

bool IniStore::Impl::MergeInto(const std::string& name,
                               const std::vector<const JournalEntry*>& writes,
                               const std::function<bool()>& mark) {
  const std::string path = PathOf(name);
  std::optional<std::string> bytes = platform::ReadWholeFile(path);
  std::optional<std::string> merged = bytes ? Merged(*bytes, writes) : std::nullopt;
  if (!merged) {
    Log("云岫问道录：" + PathOf(name) + " 在日志里的命令之后被手工改过，却读不成 INI 文件，" +
        kJournalName + " 里的改动没能写进去；改好这个文件后重新启用");
    return false;
  }
  if (*merged == *bytes) return true;  // an earlier replay merged them already
  std::optional<std::string> temporary;
  if (!mark() || !Step("replace", name) || !(temporary = platform::WriteTemporary(path, *merged)) ||
      !platform::CommitReplace(*temporary, path)) {
    return false;
  }
  Log("云岫问道录：" + PathOf(name) + " 在上次停止后被手工改过；日志里 " +
      std::to_string(writes.size()) + " 条命令对它的改动已按键和值写进改过的文件，手工改动保留");
  return true;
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
  // Bounded by the files too: from whatever size the records left a file at, it can only have
  // grown or shrunk by what the records' tails wrote and overwrote, so no write reaches past
  // the file's size now plus all of that. A record that does (its offset made up) would write
  // a file huge and sparse.
  std::map<std::string, uint64_t> reach;
  auto sizeOf = [](const std::string& path) {
    const std::optional<platform::FileStamp> stamp = platform::StatFile(path);
    return stamp ? stamp->size : 0;
  };
  for (size_t r = 0; r < records.size(); ++r) {
    for (const JournalEntry& entry : records[r]) {
      if (!admitted[r]) continue;
      auto [found, added] = reach.try_emplace(entry.file, 0);
      if (added) found->second = sizeOf(PathOf(entry.file));
      uint64_t& at = found->second;
      if (entry.kind == JournalEntry::Kind::kWhole) {
        at = std::max(at, sizeOf(PathOf(entry.temporary)));  // put in place by the replay
      } else if (entry.kind == JournalEntry::Kind::kInPlace && !entry.carriesChanges) {
        at = IniFile::kMaxBytes;  // written before records told what they overwrote
      } else if (entry.kind == JournalEntry::Kind::kInPlace && entry.tail) {
        at += entry.tail->bytes.size() + entry.overwritten.back().size();
      }
    }
  }
  for (size_t r = 0; r < records.size(); ++r) {
    for (const JournalEntry& entry : records[r]) {
      if (!admitted[r] || entry.kind != JournalEntry::Kind::kInPlace) continue;
      const uint64_t bound = std::min<uint64_t>(reach[entry.file], IniFile::kMaxBytes);
      auto beyond = [bound](const IniPlan::Patch& patch) {
        return patch.offset > bound || patch.bytes.size() > bound - patch.offset;
      };
      if (std::any_of(entry.patches.begin(), entry.patches.end(), beyond) ||
          (entry.tail && beyond(*entry.tail))) {
        admitted[r] = false;
        if (refusedRecords.insert(std::hash<std::string>{}(EncodeJournalRecord(records[r])))
                .second) {
          LogRefused(JournalFault{entry.file, "偏移超出了文件"});
        }
      }
    }
  }
  return admitted;
}

bool IniStore::Impl::Replayable(const JournalRecord& record) {
  const std::optional<JournalFault> fault = FaultIn(folder, record);
  if (!fault) return true;
  // Each refused record is told once, whichever replay or command meets it again.
  if (refusedRecords.insert(std::hash<std::string>{}(EncodeJournalRecord(record))).second) {
    LogRefused(*fault);
  }
  return false;
}

void IniStore::Impl::LogRefused(const JournalFault& fault) {
  Log("云岫问道录：" + kJournalName + " 里有一条记录不能重做（" + platform::ShownText(fault.file) +
      "：" + fault.reason + "），已跳过，其余记录照常重做");
}

}  // namespace yx
