// One INI file in the Windows private-profile format, held compactly: the file's GBK bytes as
// they are on disk, one small record per line, and hash indexes from a section name and from
// (section, key) to the line that answers a read. Every line a change does not touch is
// written back byte for byte, line breaks included.
//
// Reading: a header is a line whose first non-blank character is "["; its name runs to the
// first "]" (or the line's end), trimmed. A line whose first non-blank character is ";" is a
// comment. A key line holds "=": the key is the trimmed text before the first "=", the value the
// trimmed text after it with one outer pair of matching quotes removed. Names match without
// regard to ASCII letter case, double-byte characters always whole; the first section with a
// name and the first matching key in it win. Lines before the first header are never matched.
//
// Changing: a batch of changes (IniChange, at most one per key) is first planned against the
// file without touching it, then applied (ini_plan.cpp). A change costs the bytes it changes:
//   * a value that fits its line (the text after "=", trailing blanks included) is written
//     over it, padded with spaces, which every reader trims: a shorter value leaves room for a
//     longer one later;
//   * lines that move (a longer value, a new or removed line) near the end of the file make
//     the rest of the file from the first of them a new tail, written in place;
//   * farther from the end, a removed entry, or the old line of a value that outgrew it, is
//     overwritten in place by a dead line (";" and spaces: a comment no reader matches), and
//     the entry is written anew after the last entry of its section when that section ends
//     near the end of the file (a property-layout file, one section for every player), or the
//     whole section is written anew at the end of the file and its old lines made dead (a
//     player-layout file, one small section per player);
//   * the file is written whole, without its dead lines, once they make up half of it, or when
//     neither of the above applies.
// Readers see what they would after a whole rewrite: the same value for every key, the same
// entry winning among duplicates, new keys going where the private-profile functions put them.
//
// Section, key and value arguments are GBK bytes that the caller has already checked against
// the format (IsWritableSection/Key/Value in ini_rules.h) and trimmed. Files are limited to
// kMaxBytes; the store treats a larger file as unreadable.
//
// Not thread-safe: the store uses each IniFile under its folder's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ini/tagged_index.h"

namespace yx {

// One change of a key: a new value, or the key's removal (nullopt).
struct IniChange {
  std::string section;
  std::string key;
  std::optional<std::string> value;
  bool operator==(const IniChange&) const = default;
};

// How a batch of changes reaches a file.
struct IniPlan {
  struct Patch {
    uint64_t offset = 0;
    std::string bytes;
    bool operator==(const Patch&) const = default;
  };
  bool rewrite = false;  // the file's new bytes are `bytes`, whole
  // Otherwise same-length overwrites of existing bytes, and when `tail` is set the file from
  // `tailOffset` on (the start of line `tailLine`, or the file's end) becomes `bytes`.
  std::vector<Patch> patches;
  bool tail = false;
  uint32_t tailLine = 0;
  uint64_t tailOffset = 0;
  std::string bytes;
  // A rewrite that only gives values new lengths keeps every line, so applying it moves the
  // lines instead of parsing the file again: (line, new length) of each changed line.
  bool sameLines = false;
  bool compaction = false;          // a rewrite because dead lines make up half of the file
  uint64_t deadAdded = 0;           // bytes of the lines the patches make dead
  std::vector<uint32_t> deadLines;  // and those lines
  std::vector<std::pair<uint32_t, uint32_t>> lineLengths;
  bool Changes() const { return rewrite || tail || !patches.empty(); }
};

class IniFile {
 public:
  static constexpr size_t kMaxBytes = (size_t{1} << 29) - 1;  // every line length fits
  // The longest tail a plan writes in place rather than the whole file.
  static constexpr size_t kTailBytes = size_t{64} << 10;
  // Spaces after a value that outgrew its line and moves, so that it can grow again in place.
  static constexpr size_t kSlack = 4;
  // A parsed file's tables (and, read through the cache, its bytes) have room for this
  // fraction more, 1/kGrowth: entries written anew at the end would otherwise soon copy each
  // table of a large file whole, leaving the old blocks behind in the heap.
  static constexpr size_t kGrowth = 16;

  IniFile() = default;  // a file that is empty or does not exist
  // nullopt when the file is larger than kMaxBytes.
  static std::optional<IniFile> Parse(std::string bytes);
  const std::string& bytes() const { return bytes_; }
  uint64_t deadBytes() const { return deadBytes_; }  // in dead lines, line breaks included

  // The value of the key, or nullopt when the section or the key is absent. A key present
  // with an empty value gives "".
  std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;

  bool HasSection(std::string_view section) const { return FindSection(section).has_value(); }

  // Every key of the section with its value, once per key (the line Get reads), in file order.
  // Nothing happens for a missing section.
  void ForEachKey(
      std::string_view section,
      const std::function<void(std::string_view key, std::string_view value)>& visit) const;
  // Every section once (the first with a name, as Get sees it), in file order, with the value
  // of `key` in it or nullopt.
  void ForEachSection(
      std::string_view key,
      const std::function<void(std::string_view section, std::optional<std::string_view> value)>&
          visit) const;

  // What the changes would do, as if made one after another, each key's only change in the
  // order given: an existing key keeps everything up to and including its "=" and gets the
  // value after it; a new key goes directly after the last key line of its section; a new
  // section goes at the end of the file; a removed key loses its line and line break; a
  // removal in a missing section leaves an empty header behind. A value the key already has
  // changes nothing. `force_rewrite` asks for the whole new file even when patches would do.
  IniPlan Plan(const std::vector<IniChange>& changes, bool forceRewrite = false) const;
  static constexpr uint32_t kNoLine = 0xFFFFFFFF;

  // A change of many entries of one section at once, as the whole file that Plan would write
  // for a change of each of them, without a change held per entry: `update` gets each key and
  // value as ForEachKey visits them and returns the key's new value, or nullopt to keep it.
  struct Rewrite;
  Rewrite RewriteValues(
      std::string_view section,
      const std::function<std::optional<std::string>(std::string_view key, std::string_view value)>&
          update) const;
  // Applies a plan made by Plan() on this very file; false (file unchanged) when the result
  // would be larger than kMaxBytes.
  bool Apply(IniPlan plan);

  // Applies writes another process made to this very file (the patches and tail of its plan,
  // as its journal record holds them); false, with the file left in an unknown state, when
  // they do not fit it: a patch outside it or a tail that starts inside a line.
  bool ApplyWritten(const std::vector<IniPlan::Patch>& patches,
                    const std::optional<IniPlan::Patch>& tail);

  // One change at a time, planned and applied; whether the bytes changed.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool Delete(std::string_view section, std::string_view key);

  // The value a line holding `text` after its "=" reads as (trimmed, one pair of quotes off).
  static std::string_view ValueOfText(std::string_view afterEquals);

 private:
  enum LineEnd : uint8_t { kEndNone, kEndCrLf, kEndCr, kEndLf };
  // Four bytes a line: its length follows from where the next one starts (or the file ends).
  struct Line {
    uint32_t start : 29;    // kMaxBytes fits
    uint32_t end : 2;       // LineEnd
    uint32_t shadowed : 1;  // a header, or a key line of an indexed section, that an earlier
                            // one with its name hides
  };
  struct Section {
    uint32_t header;       // line index of the header
    uint32_t end : 31;     // one past the section's last line
    uint32_t indexed : 1;  // its key lines are in keyIndex_, their duplicates marked shadowed
  };
  // A section of at most this many lines (a player's in a player-layout file) is searched line
  // by line; only larger ones are indexed, and only once a lookup needs it, so that reading a
  // file costs a pass over its lines and the first command pays for the index it uses.
  static constexpr uint32_t kScanLines = 8;
  static bool Large(const Section& section) {
    return section.end - section.header - 1 > kScanLines;
  }
  void EnsureKeyIndex() const;
  void IndexSection(uint32_t section) const;
  void IndexKeyLine(uint32_t section, uint32_t line) const;
  // The first key line of the section with the key, line by line / through the index.
  std::optional<uint32_t> ScanKey(uint32_t section, std::string_view key) const;
  std::optional<uint32_t> FindIndexed(uint32_t section, std::string_view key) const;
  // Whether `line`, a key line the index gave, lies in the section and has the key.
  bool IndexedLineHasKey(const Section& range, uint32_t line, std::string_view key) const;
  // Every key line of the section that a read of its key answers from, in file order.
  void ForEachKeyLine(std::string_view section,
                      const std::function<void(uint32_t line, std::string_view key,
                                               std::string_view value)>& visit) const;
  // Whether the key line holds `value` already, padded or not, so that writing it changes
  // nothing.
  bool HoldsValue(const Line& line, std::string_view value) const;

  // The line's text without its break; `line` is one of lines_.
  std::string_view TextOf(const Line& line) const {
    const size_t index = static_cast<size_t>(&line - lines_.data());
    const size_t next = index + 1 < lines_.size() ? lines_[index + 1].start : bytes_.size();
    return std::string_view(bytes_).substr(line.start, next - line.start - EndLength(line));
  }
  static size_t EndLength(const Line& line);
  // One for every change of a batch, kept small: its section instead of a map beside it.
  struct ValueEdit {
    uint32_t line;
    uint32_t order;            // the change's place in its batch
    uint32_t section;          // the line's section
    bool patch;                // written over the old value, padded to the line's room
    bool fits;                 // the value fits the line's room and the line has its break
    const std::string* value;  // nullptr: the line goes
  };
  struct NewKey {
    const IniChange* change;
    uint32_t line;  // kNoLine for a new key; else the line of a value that outgrew it
  };
  struct NewKeys {
    const std::string* section = nullptr;  // only for a section the file does not have yet
    std::vector<NewKey> keys;
    uint32_t firstOrder = 0;  // the place of the first of them in the batch
  };
  // What Emit writes besides the lines from `first` on.
  struct Layout {
    uint32_t first = 0;
    const std::vector<ValueEdit>* edits = nullptr;
    std::unordered_map<uint32_t, const NewKeys*> insertAfter;  // by the line they follow
    std::vector<uint32_t> moved;  // sections written anew at the end, in file order
    std::unordered_map<uint32_t, const NewKeys*> movedKeys;  // new keys of moved sections
    const std::vector<ValueEdit>* movedEdits = nullptr;      // the changes' edits, by line
    const std::vector<NewKeys>* newSections = nullptr;
  };
  static constexpr uint32_t kNever = 0xFFFFFFFF;
  // Works out one Plan, step by step (ini_plan.cpp).
  class Planner;
  // Writes the lines from `first` on with the edits and insertions (dead lines and the lines
  // of moved sections left out), then the moved sections, then the new sections.
  void Emit(const Layout& layout, const std::vector<uint32_t>& removedAt, IniPlan& plan) const;
  void EmitLine(uint32_t line, const ValueEdit* edit, IniPlan& plan, bool& lastOpen) const;
  void EmitKeys(const NewKeys& added, const Layout& layout, IniPlan& plan) const;
  // Takes a line that a patch is about to make dead out of the indexes: a header's section is
  // gone (it is written anew at the end), and a key's next duplicate, if any, answers reads.
  void Kill(uint32_t line);
  // Whether a key line after `line` in the section has the key (a duplicate it hides).
  bool HasLaterDuplicate(uint32_t section, uint32_t line, std::string_view key) const;
  // Whether the section may be written anew at the end: no later header has its name.
  bool Movable(uint32_t section) const;
  // Forgets the lines from `first` on, with their sections and index entries.
  void TruncateLines(uint32_t first);
  // Parses bytes_ from `start` on, appending lines (and sections) to the existing ones.
  void ParseFrom(size_t start);
  // Files the line (its section, its key index entries) once every line from it on is in
  // lines_; a header's section goes to `headers`, for the section index.
  void AddLine(uint32_t index, std::vector<TaggedIndex::Entry>& headers);
  std::optional<uint32_t> FindSection(std::string_view section) const;
  std::optional<uint32_t> FindKey(uint32_t section, std::string_view key) const;
  static uint64_t KeyHash(uint32_t section, std::string_view key);
  // Index of the section's last key line that no change before the `before`th removes, or its
  // header when it has none.
  uint32_t InsertionLine(uint32_t section, const std::vector<uint32_t>& removedAt,
                         uint32_t before) const;

  // The key index and the marks it sets are built on first need, by lookups that are const.
  std::string bytes_;
  mutable std::vector<Line> lines_;
  mutable std::vector<Section> sections_;  // in file order; lines before the first never match
  mutable TaggedIndex keyIndex_;           // (section, folded key) -> the line a read answers from
  mutable bool keysIndexed_ = false;
  TaggedIndex sectionIndex_;  // folded name -> the first section with it
  uint64_t deadBytes_ = 0;
  uint32_t shadowedHeaders_ = 0;
  mutable uint32_t shadowedKeys_ = 0;  // marked in indexed sections
};

struct IniFile::Rewrite {
  bool changed = false;         // some entry gets a value it does not hold
  std::optional<IniFile> file;  // the new file; nullopt when it would pass kMaxBytes
};

}  // namespace yx
