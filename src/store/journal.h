// The redo journal of a data folder: one record per saved command, holding every change the
// command made to every file. A record is appended and synced before any INI file is touched,
// so a command is either wholly in the journal or not at all; after a crash the records are
// replayed onto the files, which makes the files agree with every command that was saved.
//
// A change that moved lines at the end of a file was written over the file's tail in place;
// such a write can be torn by a power loss, so the record also holds the tail as written, and
// a replay puts it back before it applies the changes again.
//
// Record layout (little-endian): "YXJ1", the payload's length (u32), its CRC-32 (u32), then
// the payload: the number of files (u32), and for each file its name, the number of changes
// (u32), each change as a kind byte (1 set, 0 removal), section, key and, for a set, the
// value, then a byte of flags (1: a tail follows, 2: the file was replaced whole) and the tail:
// its offset (u64), the file's size before (u64), the bytes before the offset (text) and the
// tail (text). Texts are a u32 length and the bytes (names in UTF-8, sections, keys and values
// in the file's GBK). A record that is cut short or fails its checksum ends the journal: it was
// never synced, so its command never answered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ini_file.h"

namespace yx {

// The journal's name in the data folder. It never ends in ".ini", so nothing takes it for a
// game file.
inline constexpr std::string_view kJournalFileName = "store.journal";

struct JournalTail {
  uint64_t offset = 0;      // where the tail starts
  uint64_t sizeBefore = 0;  // the file's size before it was written
  std::string guard;        // the bytes just before `offset`, as they were
  std::string bytes;        // the file from `offset` on
};

struct JournalFileChanges {
  std::string file;  // relative name in the store's form
  std::vector<IniChange> changes;
  bool whole = false;  // the file was replaced whole (synced before its rename)
  std::optional<JournalTail> tail;
};
using JournalRecord = std::vector<JournalFileChanges>;

// Builds one record file by file, without copying the changes.
class JournalRecordWriter {
 public:
  JournalRecordWriter();
  void AddFile(std::string_view file, const std::vector<IniChange>& changes, bool whole = false,
               const JournalTail* tail = nullptr);
  std::string Finish();  // the whole record, header included

 private:
  std::string payload_;
  uint32_t files_ = 0;
};
std::string EncodeJournalRecord(const JournalRecord& record);

struct JournalContents {
  std::vector<JournalRecord> records;
  size_t validBytes = 0;  // the length of the whole records at the front
};
// Every whole record from the start; parsing stops at the first that is not.
JournalContents ParseJournal(std::string_view bytes);

}  // namespace yx
