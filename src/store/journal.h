// The redo journal of a data folder: one record per saved command, holding every byte the
// command writes into the folder's files. A record is appended and synced before any INI file
// is touched, so a command is either wholly in the journal or not at all; after a crash (or at
// a checkpoint) the records are done again onto the files, which then hold every saved command
// whatever part of its writes reached the disk.
//
// What a record holds for a file:
//   * in place: the same-length patches and the new tail (the file from an offset on), as
//     written. Doing them again, in order, gives the same bytes over any mix of the file's
//     unsynced writes, old and new: every byte they leave is written by them, and the tail
//     also sets the size.
//   * whole: the name of a temporary, written and synced before the record, that holds the
//     file's new bytes. If it is still there its rename never happened and is done again;
//     a later record of the file can only follow a rename that was made.
//   * a base: the file as it is on disk, synced (after an edit by hand), is where the later
//     records of the file start; the earlier ones are never done again on top of it.
// An in-place write also carries the bytes it overwrote and the command's key and value
// changes of the file: a replay after a crash tells by the first whether the file is one the
// crash left part-written (every byte the writes cover is old or new) or one edited by hand
// since, onto which the changes go as changes instead of bytes at offsets the edit moved.
//
// Layout (little-endian): a header, "YXJ2" ("YXJR" while a redo of its records is under way),
// the generation (u64: how many times the journal was emptied) and the journal's length when
// it was last emptied (u64), then the records:
// "YXR2", the payload's length (u32), its CRC-32 (u32), then the payload: the number of files
// (u32), and for each its name (text) and kind (byte: 0 in place, 1 whole, 2 base, 3 in place
// with what it overwrote and its changes); in place: the number of patches (u32), each an
// offset (u64) and bytes (text), then 1 and the tail's offset (u64) and bytes (text) or 0 for
// none; kind 3 then the bytes each patch and the tail overwrote (texts, in that order; the
// tail's from its offset to the file's old end) and the changes: their number (u32), each a
// section and a key (texts, GBK) and 1 and the value (text) or 0 for a removal; whole: the
// temporary's name (text). Texts are a
// u32 length and the bytes, names relative to the data folder in UTF-8. A missing or empty
// journal is generation 0 without records. A record that is cut short or fails its checksum
// ends the journal: it was never synced, so its command never answered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ini/ini_file.h"

namespace yx {

// The journal's name in the data folder. It never ends in ".ini", so nothing takes it for a
// game file.
inline constexpr std::string_view kJournalFileName = "store.journal";
inline constexpr size_t kJournalHeaderBytes = 20;

struct JournalEntry {
  enum class Kind : uint8_t { kInPlace = 0, kWhole = 1, kBase = 2 };
  std::string file;  // relative name in the store's form
  Kind kind = Kind::kInPlace;
  std::vector<IniPlan::Patch> patches;  // in place: same-length overwrites, in order
  std::optional<IniPlan::Patch> tail;   // in place: the file from `offset` on is `bytes`
  std::string temporary;                // whole: relative name of the file's new bytes
  // In place, kind 3 (records written before carry neither): what each patch and then the
  // tail overwrote, and the command's changes of the file.
  bool carriesChanges = false;
  std::vector<std::string> overwritten;
  std::vector<IniChange> changes;
  bool operator==(const JournalEntry&) const = default;
};
using JournalRecord = std::vector<JournalEntry>;

// Builds one record file by file, without copying the bytes.
class JournalRecordWriter {
 public:
  JournalRecordWriter();
  void AddInPlace(std::string_view file, const std::vector<IniPlan::Patch>& patches,
                  const IniPlan::Patch* tail);
  // The same with what the writes overwrite, taken from `before` (the file they are planned
  // on), and the changes they make.
  void AddInPlace(std::string_view file, const std::vector<IniPlan::Patch>& patches,
                  const IniPlan::Patch* tail, std::string_view before,
                  const std::vector<IniChange>& changes);
  void AddWhole(std::string_view file, std::string_view temporary);
  void AddBase(std::string_view file);
  void Add(const JournalEntry& entry);
  bool empty() const { return files_ == 0; }
  std::string Finish();  // the whole record, its header included

 private:
  void AddName(std::string_view file, JournalEntry::Kind kind);
  void AddWrites(std::string_view file, uint8_t kind, const std::vector<IniPlan::Patch>& patches,
                 const IniPlan::Patch* tail);
  void PutChanges(const std::vector<IniChange>& changes);
  std::string payload_;
  uint32_t files_ = 0;
};
std::string EncodeJournalRecord(const JournalRecord& record);
// A record of any payload, with the header and checksum a writer gives it: what someone who
// can write into the folder can append, whether or not a writer would have made the payload.
std::string SealJournalPayload(std::string_view payload);

struct JournalHeader {
  uint64_t generation = 0;
  uint64_t previousEnd = 0;  // the journal's length when it was emptied last
  // A process began doing the records' writes again and has not said it finished: files may
  // hold an earlier record's bytes over a later one's, which only finishing the redo mends.
  bool redoing = false;
};
std::string EncodeJournalHeader(const JournalHeader& header);
// The header of the journal's first bytes; nullopt when they are no header (an empty journal
// reads as generation 0 with no bytes).
std::optional<JournalHeader> ParseJournalHeader(std::string_view bytes);

struct JournalContents {
  JournalHeader header;
  std::vector<JournalRecord> records;
  size_t validBytes = 0;  // the header and the whole records at the front
};
// The header and every whole record after it; parsing stops at the first that is not. A
// journal whose first bytes are no header holds nothing whole.
JournalContents ParseJournal(std::string_view bytes);
// The journal is a file of the data folder, so anyone who can write there can write records:
// a record is done again only when every name it holds is a plain relative name of the
// folder's own tree in the store's form (no "..", no absolute or drive path, not the journal)
// and the temporary of a file written whole is one of that file's own, and when every write
// ends within the largest file the store reads. Links on the way are the store's to check.
struct JournalFault {
  std::string file;    // the name at fault, as the record holds it
  std::string reason;  // for the log line: "不在数据文件夹内"
};
std::optional<JournalFault> FaultOf(const JournalRecord& record);

// The files of the data folder `folder` (ending in "/") that were edited by hand after the
// records' writes into them: the next replay makes the records' changes on them as changes.
std::vector<std::string> FilesEditedSinceTheJournal(const std::string& folder,
                                                    const std::vector<JournalRecord>& records);

// The journal of the earlier format, which a crash may have left behind an upgrade: no header,
// each record "YXJ1", the payload's length (u32), its CRC-32 (u32) and the payload: the number
// of files (u32), and for each its name, the number of changes (u32), each change a kind byte
// (1 set, 0 removal), section, key and, for a set, the value; then flags (1: a tail follows,
// 2: the file was replaced whole) and the tail: its offset (u64), the file's size before
// (u64), the bytes just before the offset as they were (text) and the tail (text). Its replay
// has its own rules (the tails put back where they fit, then every key's last change).
struct LegacyTail {
  uint64_t offset = 0;
  uint64_t sizeBefore = 0;
  std::string guard;
  std::string bytes;
};
struct LegacyFileChanges {
  std::string file;
  std::vector<IniChange> changes;
  bool whole = false;
  std::optional<LegacyTail> tail;
};
using LegacyRecord = std::vector<LegacyFileChanges>;
bool IsLegacyJournal(std::string_view bytes);
// The whole records at the front; `validBytes` gets their length.
std::vector<LegacyRecord> ParseLegacyJournal(std::string_view bytes, size_t& validBytes);
std::optional<JournalFault> FaultOf(const LegacyRecord& record);

// The whole records at the front of bytes that start where a record starts (what another
// process appended since this one last looked); `wholeBytes` gets their length.
std::vector<JournalRecord> ParseJournalRecords(std::string_view bytes, size_t& wholeBytes);

}  // namespace yx
