// The game's data store: one data folder of GBK private-profile INI files.
//
// IniStore stands for one data folder and owns its lock: a mutex of this process and, around
// it, a lock on the folder's journal that other processes using the folder take too. Every
// command and settings save opens a Store (a transaction) and holds the lock until the Store
// ends; a backup pass holds it only while it takes its snapshot:
//   * on opening, what other processes saved since this one's last command (the records they
//     appended to the shared journal) is applied to the cached files;
//   * reads see the transaction's own earlier writes, kept as a small overlay over the cached
//     file, never a copy of it;
//   * Commit() appends the transaction's changes to the folder's redo journal as one record
//     and syncs it: from then on the command is saved, all of it or (after a crash before the
//     sync) none of it. Then each changed file takes its changes in place, whatever happens to
//     its values' lengths (ini_file.h says how), or, once dead lines make up half of it or a
//     change is scattered over most of it, whole by a temporary (written before the record,
//     which names it) and a rename. A Store ended without Commit() writes nothing.
//   * a checkpoint does every record's writes again, syncs the files and empties the journal:
//     when the journal has grown, at Checkpoint() (Disable, Uninit) and when a backup takes
//     its snapshot;
//   * the first use of a folder replays what a crash left in its journal.
// Handlers receive a Store& and never see files, locks or the OS.
//
// Names: `file` is relative to the data folder with "/" separators ("修仙设置/获得修为.ini");
// all texts are UTF-8. Section and key names match without regard to ASCII letter case.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "store/clock.h"
#include "store/random.h"

namespace yx {

class IniStore;
struct PendingFile;

// The folder's files as they were at one moment between two commands (IniStore::Snapshot), read
// afterwards while commands go on: a command about to write a file the snapshot has not taken
// yet first hands it what that write will overwrite (the whole file's bytes, or only those of
// the ranges an in-place write covers), so a reader sees that moment whatever was written
// since. Another process's commands hand over what their journal records carry, which the
// store applies each time it looks at the journal, and Take has it look after each read. A file
// another process changed in a way that cannot be undone here is lost: Take gives nullopt for
// it and Overtaken() tells why. Thread-safe.
class FolderSnapshot {
 public:
  // Bytes a write overwrote, where they were.
  struct Undo {
    uint64_t offset;
    std::string bytes;
  };
  // `catchUp` (may be empty) has the store apply what other processes saved since it last
  // looked; Take calls it after each file's read, never while it holds its own lock, and a
  // false makes the read fail.
  FolderSnapshot(std::string folder, const std::vector<std::string>& files,
                 std::function<bool(const std::string& file)> catchUp = {});
  // The bytes `file` (relative, "/" separators, as the lister named it) held at the snapshot's
  // moment; nullopt when it cannot be read or was lost. Each file is taken once.
  std::optional<std::string> Take(const std::string& file);
  // Whether Take refused a file because another process wrote it after the moment in a way the
  // snapshot could not undo: a copy made from it is not of one moment.
  bool Overtaken() const;
  // For the store: `file`, holding `bytes`, is about to be replaced whole.
  void Keep(const std::string& file, const std::string& bytes);
  // For the store: `file`, holding `bytes`, is about to be written in place over the ranges
  // (offset, length) and cut or extended to a new size.
  void KeepRanges(const std::string& file, const std::string& bytes,
                  const std::vector<std::pair<uint64_t, uint64_t>>& ranges);
  // For the store: another process wrote `file` in place, overwriting these bytes (its tail's
  // from the tail's offset to the old end, which was `sizeBefore`; nullopt without a tail).
  void KeepOverwritten(const std::string& file, const std::vector<Undo>& overwritten,
                       std::optional<uint64_t> sizeBefore);
  // For the store: another process changed `file` (or, LoseAll, any file) in a way whose old
  // bytes nobody has.
  void Lose(const std::string& file);
  void LoseAll();

 private:
  enum class State { kOnDisk, kKept, kUndo, kTaken, kLost };
  struct Entry {
    State state = State::kOnDisk;
    std::string kept;        // kKept: the file's bytes at the moment
    std::vector<Undo> undo;  // kUndo: in the order written, undone last to first
    // kUndo: the file's size at the moment, once a write that knows it was handed over.
    std::optional<uint64_t> size;
    uint64_t undoBytes = 0;
  };
  // The file at the moment, from its bytes after every write the undo records.
  static std::string Undone(std::string bytes, const Entry& entry);
  static void Kept(Entry& entry, std::string bytes);
  static void Lost(Entry& entry);
  // The entry of a file not taken yet, to hand over what a write in place overwrites; nullptr
  // for one not listed, or kept or lost already. Under mutex_.
  Entry* Undoing(const std::string& file);
  static void AddUndo(Entry& entry, Undo undo);
  const std::string folder_;  // ends in "/"
  const std::function<bool(const std::string& file)> catchUp_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> files_;
  bool overtaken_ = false;
};

// The folder held between commands, with every saved command in its files (checkpointed): what
// IniStore::Snapshot holds while it takes its picture.
class FolderLock {
 public:
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  ~FolderLock();

 private:
  friend class IniStore;
  // Checkpoints first, unless asked not to when the files already hold every saved command.
  explicit FolderLock(IniStore& owner, bool unlessFilesHoldJournal = false);
  IniStore* owner_;
  std::unique_lock<std::mutex> lock_;
};

// Outcome of Store::Commit().
struct CommitResult {
  bool ok = true;
  // Relative name of the file that kept the command from being saved (the journal's name when
  // the journal itself could not be written).
  std::string failedFile;
};

class Store {
 public:
  Store(Store&&) noexcept;
  Store& operator=(Store&&) = delete;
  ~Store();  // releases the lock; uncommitted writes are dropped

  // The stored value; `fallback` (or "") when the key is absent. A file, section or key name
  // that is empty after dropping its leading characters with codes up to 32 reads "" without
  // consulting the file, even when a fallback is given. Values are never cut.
  std::string Read(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view fallback = {});
  // Whether the key is present (an entry that exists with an empty value is present).
  bool Has(std::string_view file, std::string_view section, std::string_view key);
  // Value read as a number (leading blanks, sign, leading digits; saturating).
  int64_t ReadInt64(std::string_view file, std::string_view section, std::string_view key);
  int32_t ReadInt32(std::string_view file, std::string_view section, std::string_view key);

  // Sets a value, creating file, section and key as needed. Refused (false, nothing changes)
  // when a name or the value would break the file format: CR or LF anywhere, "=" in a key, a
  // key beginning with "[" or ";", "]" in a section, an empty name. A write into a folder that
  // does not exist is accepted here and fails at Commit().
  bool Write(std::string_view file, std::string_view section, std::string_view key,
             std::string_view value);
  // Writes a number computed in double precision as integer text (fraction dropped).
  bool WriteNumber(std::string_view file, std::string_view section, std::string_view key,
                   double value);
  // Adds `amount` to the value read as a 64-bit number (missing reads 0) and writes the sum,
  // computed in double precision like every sum of the game.
  bool AddNumber(std::string_view file, std::string_view section, std::string_view key,
                 double amount);
  // Removes the key's line. Missing file: nothing happens. Missing section: an empty section
  // header is left behind (as the private-profile marker method does).
  void DeleteKey(std::string_view file, std::string_view section, std::string_view key);

  // Scans for commands that visit every player, without a read per player: each visits the
  // entries as Read would see them (the transaction's own writes included), once per name, in
  // the file's order followed by names this transaction added. Texts are UTF-8 views valid only
  // during the call; ASCII ones (PlayerIds, numbers) are not copied.
  //
  // Every key of one section and its value (a property-layout file: [修为] PlayerId=points).
  void ForEachEntry(std::string_view file, std::string_view section,
                    const std::function<void(std::string_view key, std::string_view value)>& visit);
  // Changes every entry of one section at once, as a Write per changed key would, without a
  // lookup or a change held per key: the transaction holds the file's new bytes instead, and
  // the file is written whole. `update` gets each key and value as ForEachEntry visits them
  // and returns the new value, or nullopt to leave the entry as it is.
  void UpdateEachEntry(
      std::string_view file, std::string_view section,
      const std::function<std::optional<std::string>(std::string_view key, std::string_view value)>&
          update);
  // Every section of a player-layout file ([PlayerId] key=value) with the value of `key` in
  // it, or nullopt when that section has no such key.
  void ForEachSection(std::string_view file, std::string_view key,
                      const std::function<void(std::string_view section,
                                               std::optional<std::string_view> value)>& visit);

  bool FileExists(std::string_view file);
  // The version of the file as the store holds it: it changes whenever the file is read anew
  // from disk (a hand edit, another program's write, its removal) and is never shared with
  // another file or data folder, while this store's own commits keep it. So a value worked out
  // from the file, remembered with its version, is still right while the version is the same,
  // apart from what the commits since then added. 0 for a file that cannot be read.
  uint64_t FileVersion(std::string_view file);
  // Creates the folder (relative to the data folder) and its parents at once, not at commit.
  bool EnsureDirectory(std::string_view folder);

  // Clock and chance, replaceable by tests through the IniStore.
  LocalDateTime Now();
  std::string UnixTimeText();  // seconds since the UTC+8 epoch, decimal
  int64_t UnixTime();
  std::string DayKey();  // "2024-10-7"
  Random& random();      // the calling thread's generator

  // Saves the changes: the journal record, then the files. Fails, writing nothing, when the
  // transaction asked for a change while a file it touched exists but could not be read, when
  // a new file's folder does not exist, or when the journal cannot be written. Once the record
  // is saved the command stands: a file that cannot take its changes at once (held open by
  // another program) gets them at the next commit or checkpoint that can write it.
  // Afterwards the Store is empty again and may be used for further work under the same lock.
  CommitResult Commit();

  // Absolute UTF-8 path of a relative name, ending without "/".
  std::string PathOf(std::string_view file) const;
  IniStore& owner() { return owner_; }

 private:
  friend class IniStore;
  explicit Store(IniStore& owner);
  struct Pending;
  // The transaction's view of a file, loaded on first use; nullptr for a name that is not a
  // plain relative file name.
  PendingFile* Touch(std::string_view file);
  IniStore& owner_;
  std::unique_lock<std::mutex> lock_;
  std::unique_ptr<Pending> pending_;
};

class IniStore {
 public:
  // The process-wide store of one data folder (absolute UTF-8 path, with or without a
  // trailing "/"). Every caller naming the same folder gets the same object and lock.
  static IniStore& For(const std::string& dataFolder);

  // Starts a transaction: blocks until the folder's lock is free. Opening a second Store on
  // a thread that already holds one would wait for ever; it throws std::logic_error instead.
  Store Open();
  // A picture of the folder at one moment between commands, without holding the lock while it
  // is read: under the lock it checkpoints, so that the files alone hold every saved command,
  // calls `list` for the relative names of the files to keep, and returns. The files are then
  // read through the snapshot, each as it was at that moment, until the snapshot ends.
  std::shared_ptr<FolderSnapshot> Snapshot(const std::function<std::vector<std::string>()>& list);
  // Does every record's writes again, syncs the files and empties the journal (at Disable and
  // Uninit); false when a file could not be written or synced, in which case the journal is
  // kept.
  bool Checkpoint();
  // Reads `file` into the cache for the commands to come, as a first read of it in a command
  // would, but reads and parses it without the lock: under the lock it is taken up only when
  // the file is still exactly what was parsed and was never read here before, else read there
  // as usual. For a program that warms its cache beside a running game. Whether the file
  // exists. A key named is looked up in the parse taken up, which builds the index that later
  // lookups of the file use. The step hook's "read" comes between the parse and the lock.
  bool Preload(std::string_view file, std::string_view section = {}, std::string_view key = {});

  const std::string& folder() const { return folder_; }  // ends in "/"

  // Where the store reports what the operator should know (a record a crash cut off, a file
  // that could not take its changes at once and when it caught up); nullptr: nowhere.
  void SetLog(std::function<void(const std::string& line)> log);

  // Tests replace the clock; nullptr restores the system clock.
  void SetClock(std::shared_ptr<Clock> clock);
  Clock& clock();
  // Tests make commits fail: called with each changed file's relative name before the
  // journal record is written; returning false makes the commit fail as a journal that cannot
  // be written would, naming that file. nullptr restores normal writing.
  void SetWriteFault(std::function<bool(const std::string& file)> fault);
  // Tests stop or fail the engine's own steps: called before each of them with the step's name
  // and the relative file name ("journal" for the record's append and sync, "synced" after it,
  // "patch", "temporary" and "replace" for a file's in-place or whole write, "written" after
  // it, "sync" and "truncate" in a checkpoint, "read" after a snapshot's read of a file, before
  // it looks at the journal). Returning false makes that step fail as the
  // system call would; throwing stops the store where a crash would. nullptr removes it.
  void SetStepHook(std::function<bool(std::string_view step, const std::string& file)> hook);

  explicit IniStore(std::string folder);  // use For(); public for tests' own instances

 private:
  friend class Store;
  friend class FolderLock;
  struct Impl;
  std::string folder_;
  std::mutex mutex_;
  std::atomic<std::thread::id> holder_{};  // the thread whose Store holds mutex_
  std::shared_ptr<Impl> impl_;             // used under mutex_, but for its hooks
};

}  // namespace yx
