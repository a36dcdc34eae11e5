// The state behind IniStore and Store, shared only by the store's own source files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ini/ini_file.h"
#include "ini/tagged_index.h"
#include "platform/platform.h"
#include "store/clock.h"
#include "store/journal.h"
#include "store/store.h"
#include "store/text_memo.h"

namespace yx {

// The journal's name among the folder's files, as the store names them.
inline const std::string kJournalName{kJournalFileName};

// Changes to one file, one per key, in the order each key was first changed: a later change
// of a key replaces the earlier one in its place. Names match as the file matches them.
class ChangeSet {
 public:
  void Add(IniChange change);
  void AddAll(const std::vector<IniChange>& changes);
  // The change of a key, or nullptr.
  const IniChange* Find(std::string_view section, std::string_view key) const;
  bool TouchesSection(std::string_view section) const;
  const std::vector<IniChange>& changes() const { return changes_; }
  bool empty() const { return changes_.empty(); }
  void Clear();

 private:
  static uint64_t HashOf(std::string_view section, std::string_view key);

  std::vector<IniChange> changes_;
  TaggedIndex byKey_;  // (folded section, folded key) -> index into changes_
  std::unordered_map<std::string, size_t> changesPerSection_;  // folded section
};

// A file as the store knows it between commands.
struct CachedFile {
  IniFile file;  // the file with every saved command applied
  // The file's stamp on disk when it was last read or written; nullopt when unknown, so that
  // the next use reads it again.
  std::optional<platform::FileStamp> stamp;
  bool exists = false;  // on disk
  // Changes each time the file is taken anew from disk (or found gone), and no other cached
  // file of any folder ever had it; the store's own commits keep it. A value worked out from
  // the file holds while its version does (Store::FileVersion). Whatever replaces `file` other
  // than a commit of this store must take a NewVersion().
  uint64_t version = 0;
  // The file on disk does not hold `file` yet: a write of it failed after its command was
  // saved (held open by another program, a full disk). Its next write is a whole one.
  bool lagging = false;
  // This process's changes that the file lacks, applied again on top of a hand edit.
  ChangeSet unsaved;
  // The temporary holding `file` whose rename failed; the journal names it.
  std::string pendingTemporary;
  bool present() const { return exists || lagging; }
};

// Parsed files kept between commands, each with the stamp it was read under; a file whose
// stamp on disk differs (a hand edit) is read again. Used under the folder's lock only;
// entries are never removed, so pointers to them stay valid.
class IniFileCache {
 public:
  // The file as it is now; nullptr when it exists but cannot be read or is too large.
  // `editedByHand` tells whether a file read before changed on disk since.
  CachedFile* Load(const std::string& path, bool* editedByHand = nullptr);
  CachedFile* Find(const std::string& path);   // nullptr when never loaded
  CachedFile& Entry(const std::string& path);  // creates an empty entry when missing
  void ForEach(const std::function<void(const std::string& path, CachedFile& entry)>& visit);
  // Records that the file on disk now holds exactly `entry.file`.
  static void Written(const std::string& path, CachedFile& entry);
  // A version no cached file has had yet.
  static uint64_t NewVersion();
  // Another process wrote the file: the next Load reads it again, and nothing this process
  // held for it is kept.
  static void Forget(CachedFile& entry);

 private:
  std::unordered_map<std::string, CachedFile> entries_;
};

// The files one transaction has touched and its changes to them.
struct PendingFile {
  CachedFile* cached = nullptr;  // nullptr: the file exists but could not be read
  // The whole file as this transaction made it by changing every entry of a section at once
  // (Store::UpdateEachEntry), and those sections: a change per entry would hold several times
  // the file's bytes. The overlay's changes go on top of it.
  std::optional<IniFile> rewritten;
  std::vector<std::string> rewrittenSections;
  bool tooLarge = false;  // such a change would make the file larger than IniFile::kMaxBytes
  ChangeSet overlay;
  // What the transaction reads under its own changes; `cached` must be set.
  const IniFile& base() const { return rewritten ? *rewritten : cached->file; }
};

struct Store::Pending {
  std::map<std::string, PendingFile> files;  // by normalized relative name
  std::vector<std::string> order;            // the names in the order first touched
  std::string lastName;                      // the last name touched, as given
  PendingFile* last = nullptr;               // and its file
  // Whether the transaction asked for a change (a write or deletion the format accepts). Such
  // a transaction cannot be saved while any file it touched could not be read: its decisions
  // rest on values it never saw, and its changes to that file were refused.
  bool changeRequested = false;
};

struct IniStore::Impl {
  explicit Impl(const std::string& folder);

  // Takes the folder's lock across processes (the journal, opened and locked) and brings the
  // cache up to date: the first use replays what a crash left in the journal; later ones
  // apply what other processes saved since. At the start of every command and folder lock.
  void Begin();
  void End() { journal.Close(); }
  // Replays what a crash left in the journal, once, before the first command. False while
  // the journal cannot be read or a file it names cannot be written; nothing may be saved
  // then.
  bool EnsureRecovered();
  // Saves a transaction: its journal record first, then its files.
  CommitResult Save(Store::Pending& pending);
  // Makes the files hold every record (done again in place), syncs them and empties the
  // journal; false (journal kept) while a file cannot be written or synced.
  bool Checkpoint();
  // Whether the files alone hold every saved command: no lagging file and no record that
  // this process has not seen written (another's, which may have died before writing it).
  bool FilesHoldJournal() const { return unsavedFiles.empty() && writtenEnd == journalEnd; }
  // Hands a picture of the folder the journal as it is now.
  void KeepJournal(FolderSnapshot& snapshot);
  // The cached file of a relative name; an edit by hand of a file the journal holds writes
  // for makes the file as it now is the start of its later records.
  CachedFile* Load(const std::string& name);
  // Calls the test's step hook: false makes the step fail; a hook may also throw to stop the
  // store where a crash would.
  bool Step(std::string_view step, const std::string& file);

  IniFileCache cache;
  const std::string folder;  // ends in "/"
  const std::string journalPath;
  platform::SharedFile journal;  // open and locked while a Store or a folder lock holds it
  uint64_t generation = 0;       // of the journal as this process last saw it
  uint64_t journalEnd = 0;       // the bytes of it this process has seen
  // The records up to here are in their files: this process wrote them there itself (or a
  // replay or checkpoint did), so a picture of the folder needs no checkpoint before it.
  uint64_t writtenEnd = 0;
  bool recovered = false;
  std::set<std::string> unsavedFiles;  // relative names of this process's lagging files
  // Relative names of the files that records since their last whole write or base were
  // written into in place, by any process.
  std::set<std::string> chained;
  // Hashes of the records this process refused to replay and has said so.
  std::set<size_t> refusedRecords;
  TextMemo gbkNames{1024};                 // section and key names, UTF-8 to GBK
  std::weak_ptr<FolderSnapshot> snapshot;  // the latest, while its reader holds it

  // Test hooks and the log; their own mutex so that they may be set while no command runs.
  std::mutex hooksMutex;
  std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  std::function<bool(const std::string&)> writeFault;
  std::function<bool(std::string_view, const std::string&)> stepHook;
  std::function<void(const std::string&)> log;

  std::shared_ptr<Clock> CurrentClock() {
    std::lock_guard<std::mutex> guard(hooksMutex);
    return clock;
  }

 private:
  std::string PathOf(const std::string& name) const { return folder + name; }
  void Log(const std::string& line);
  // Applies what other processes appended since this one last looked.
  bool Refresh();
  // Another process emptied the journal: every file holds all it held. `seenAll`: this
  // process had seen every record before, so its lagging files are in place now.
  void AfterOthersCheckpoint(bool seenAll);
  void ApplyOthers(const JournalRecord& record);
  // Appends and syncs a record; false (and nothing appended) when it cannot be written.
  bool Append(const std::string& record);
  // Cuts off a record cut short by a crash at `end`, with a log line.
  bool DropTorn(uint64_t end, uint64_t size);
  // Does every record's writes again, so that each file holds them all, under the journal's
  // redo mark; a file that already holds them is left untouched. `wrote` (optional) tells
  // whether any file was written.
  bool Redo(const std::vector<JournalRecord>& records, bool* wrote = nullptr);
  // A file edited by hand since its in-place writes: their changes made on it as changes,
  // written whole, with one log line; false when that cannot be done.
  bool MergeInto(const std::string& name, const std::vector<const JournalEntry*>& writes,
                 const std::function<bool()>& mark);
  // Replays a journal of the earlier format by its rules and empties it.
  bool ReplayLegacy(const std::string& bytes);
  void LogRefused(const JournalFault& fault);
  // Sets or clears the redo mark in the journal's header, durably.
  bool MarkRedoing(bool redoing);
  // Another process stopped during a redo: this one finishes it before it trusts a file.
  bool FinishOthersRedo();
  // Which records may be done again (Replayable of each).
  std::vector<bool> Admitted(const std::vector<JournalRecord>& records);
  // Whether every name and write of the record stays within the folder's own tree and bounds;
  // a record that does not is told once in the log and never done.
  bool Replayable(const JournalRecord& record);
  std::optional<std::vector<JournalRecord>> ReadRecords();
  // The steps of Save. One file of the transaction, planned; the temporary of one written whole.
  struct PlannedFile;
  // Plans every file the transaction changes; a failure names the file that keeps the command
  // from being saved (unreadable, too large, in a missing folder).
  CommitResult PlanFiles(Store::Pending& pending, std::vector<PlannedFile>& planned);
  // The file a test's write fault refuses, if any.
  CommitResult InjectedFault(const std::vector<PlannedFile>& planned);
  // The new bytes of each file written whole go to a synced temporary before the record that
  // names it, so that the record always has them; on failure none is left behind.
  CommitResult WriteTemporaries(std::vector<PlannedFile>& planned);
  static void DiscardTemporaries(const std::vector<PlannedFile>& planned);
  std::string RecordOf(const std::vector<PlannedFile>& planned) const;
  // Writes the planned changes of one file and applies them to its cached form, which takes
  // them even when the write fails (the journal holds them); the file is then lagging.
  void WriteFile(const std::string& name, CachedFile& entry, IniPlan plan, PendingFile& open,
                 const std::string& temporary);
  // Hands a running snapshot what a write of the file is about to overwrite: the bytes of the
  // ranges the in-place `plan` writes, else the whole file.
  void KeepForSnapshot(const std::string& name, const CachedFile& entry,
                       const IniPlan* plan = nullptr);
  // Hands a running snapshot what another process's write, about to be applied here, overwrote:
  // the bytes its record carries, else those of the file as this process holds it; the file is
  // lost to the snapshot when neither is known.
  void KeepOthersForSnapshot(const JournalEntry& written, const CachedFile* entry);
  void Lagging(const std::string& name, CachedFile& entry);
  void CaughtUp(const std::string& name, CachedFile& entry);
  // Another process wrote the file whole, this process's changes with it: read it again.
  void Superseded(const std::string& name, CachedFile& entry);
  void LogCaughtUp(const std::string& name);
  // Writes every lagging file whole; whether none is left.
  bool WriteUnsaved();
  // Writes one lagging file whole: through the temporary its last record names, or `afresh`
  // (or when there is none) through a new one and a record naming it.
  void WriteUnsaved(const std::string& name, CachedFile& entry, bool afresh);
};

}  // namespace yx
