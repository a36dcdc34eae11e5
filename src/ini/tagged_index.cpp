// The open-addressing index of lines and sections (tagged_index.h).
#include "ini/tagged_index.h"

#include <algorithm>
#include <utility>

namespace yx {

void TaggedIndex::Reserve(size_t count) {
  if (count * 5 <= slots_.size() * 4) return;  // at most four fifths full
  // Growing by half at a time keeps the cost of growing linear in the entries.
  Resize(std::max(count * 5 / 4 + 16, slots_.size() + slots_.size() / 2));
}

void TaggedIndex::Insert(uint32_t tag, uint32_t index) {
  Reserve(count_ + 1);
  size_t slot = Home(tag);
  while (slots_[slot].index != kEmpty) slot = Next(slot);
  slots_[slot] = Slot{index, tag};
  ++count_;
}

void TaggedIndex::Erase(uint32_t tag, uint32_t index) {
  if (slots_.empty()) return;
  size_t hole = Home(tag);
  while (slots_[hole].index != kEmpty &&
         !(slots_[hole].index == index && slots_[hole].tag == tag)) {
    hole = Next(hole);
  }
  if (slots_[hole].index == kEmpty) return;
  slots_[hole] = Slot{};
  --count_;
  // Close the gap: move back every later entry of the run whose home is not after the hole,
  // so that no lookup stops at it too early.
  for (size_t slot = Next(hole); slots_[slot].index != kEmpty; slot = Next(slot)) {
    const size_t home = Home(slots_[slot].tag);
    const bool stays = hole < slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
    if (stays) continue;
    slots_[hole] = slots_[slot];
    slots_[slot] = Slot{};
    hole = slot;
  }
}

void TaggedIndex::SortByHome(std::vector<Entry>& entries) {
  // Two stable passes of a radix sort, eight bits each, least significant first.
  std::vector<Entry> other(entries.size());
  for (const int shift : {16, 24}) {
    size_t starts[257] = {};
    for (const Entry& entry : entries) ++starts[((Mixed(entry.tag) >> shift) & 0xFF) + 1];
    for (size_t digit = 1; digit <= 256; ++digit) starts[digit] += starts[digit - 1];
    for (const Entry& entry : entries) other[starts[(Mixed(entry.tag) >> shift) & 0xFF]++] = entry;
    entries.swap(other);
  }
}

void TaggedIndex::Resize(size_t slots) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
  for (const Slot& entry : old) {
    if (entry.index == kEmpty) continue;
    size_t slot = Home(entry.tag);
    while (slots_[slot].index != kEmpty) slot = Next(slot);
    slots_[slot] = entry;
  }
}

}  // namespace yx
