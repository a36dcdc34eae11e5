// An open-addressing hash table of 32-bit indexes (of lines, of sections) that keeps 32 bits of
// each entry's hash beside it: a probe compares those before it looks at any text, so a
// lookup touches the file's bytes about once, and the table can grow without them.
// Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace yx {

class TaggedIndex {
 public:
  static uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
  struct Entry {
    uint32_t tag;
    uint32_t index;
  };

  // Room for `count` entries without growing.
  void Reserve(size_t count);
  void Insert(uint32_t tag, uint32_t index);
  // Removes the entry of `index` filed under `tag`, if there is one.
  void Erase(uint32_t tag, uint32_t index);
  // Inserts `index` unless an entry with the tag for which `matches(entry)` holds is there
  // already (one probe for both); whether it was inserted.
  template <typename Match>
  bool InsertUnlessFound(uint32_t tag, uint32_t index, Match&& matches) {
    Reserve(count_ + 1);
    size_t slot = Home(tag);
    for (; slots_[slot].index != kEmpty; slot = Next(slot)) {
      if (slots_[slot].tag == tag && matches(slots_[slot].index)) return false;
    }
    slots_[slot] = Slot{index, tag};
    ++count_;
    return true;
  }
  // InsertUnlessFound for each entry, as if in the order given, with `matches(existing, index)`;
  // `found(index)` for each one not inserted. The entries are first put in the order of their
  // home slots (same homes keep their order, so the first of two equal keys still wins): one
  // insertion after another would each wait on a random place of a table far larger than the
  // caches, where in that order the table is walked from one end to the other.
  template <typename Match, typename Found>
  void InsertAllUnlessFound(std::vector<Entry> entries, Match&& matches, Found&& found) {
    Reserve(count_ + entries.size());
    SortByHome(entries);
    for (const Entry& entry : entries) {
      const bool inserted = InsertUnlessFound(entry.tag, entry.index, [&](uint32_t existing) {
        return matches(existing, entry.index);
      });
      if (!inserted) found(entry.index);
    }
  }
  // The first entry with the tag for which `matches(index)` holds.
  template <typename Match>
  std::optional<uint32_t> Find(uint32_t tag, Match&& matches) const {
    if (slots_.empty()) return std::nullopt;
    for (size_t slot = Home(tag); slots_[slot].index != kEmpty; slot = Next(slot)) {
      if (slots_[slot].tag == tag && matches(slots_[slot].index)) return slots_[slot].index;
    }
    return std::nullopt;
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    uint32_t index = kEmpty;
    uint32_t tag = 0;
  };
  // The tag scrambled, then scaled to the table's size (any size, not only powers of two, so
  // that the table is never much more than a quarter empty): the home slot follows from the
  // tag alone.
  static uint32_t Mixed(uint32_t tag) {
    return static_cast<uint32_t>((static_cast<uint64_t>(tag) * 0x9E3779B97F4A7C15ull) >> 32);
  }
  size_t Home(uint32_t tag) const {
    return static_cast<size_t>((static_cast<uint64_t>(Mixed(tag)) * slots_.size()) >> 32);
  }
  // Stable, by the high 16 bits of Mixed (which orders the homes at any table size).
  static void SortByHome(std::vector<Entry>& entries);
  size_t Next(size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }
  void Resize(size_t slots);

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace yx
