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

  // Room for `count` entries without growing.
  void Reserve(size_t count);
  void Insert(uint32_t tag, uint32_t index);
  // The first entry with the tag for which `matches(index)` holds.
  template <typename Match>
  std::optional<uint32_t> Find(uint32_t tag, Match&& matches) const {
    if (slots_.empty()) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    for (size_t slot = Home(tag); slots_[slot].index != kEmpty; slot = (slot + 1) & mask) {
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
  // Fibonacci hashing of the tag, so that the home slot follows from the tag alone.
  size_t Home(uint32_t tag) const {
    return static_cast<size_t>((tag * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void Resize(size_t slots);

  std::vector<Slot> slots_;
  int shift_ = 64;
  size_t count_ = 0;
};

}  // namespace yx
