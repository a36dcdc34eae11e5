/*
 * Fills and grows a linear-probing table; Insert reserves first, so an empty slot always remains
 * to end a probe.
 */
#include "store/tagged_index.h"

#include <utility>

namespace yx {

void TaggedIndex::Reserve(size_t count) {
  size_t slots = 16;
  while (slots * 3 < count * 4 + 4) slots *= 2;  // at most three quarters full
  // 11 entries fit in 16 slots; a twelfth gives 48 < 52 and takes 32.
  if (slots > slots_.size()) Resize(slots);
}

void TaggedIndex::Insert(uint32_t tag, uint32_t index) {
  Reserve(count_ + 1);
  const size_t mask = slots_.size() - 1;
  size_t slot = Home(tag);
  while (slots_[slot].index != kEmpty) slot = (slot + 1) & mask;
  slots_[slot] = Slot{index, tag};
  ++count_;
}

void TaggedIndex::Resize(size_t slots) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
  // 16 slots leave a shift of 60: Home yields four bits.
  shift_ = 64;
  for (size_t size = slots; size > 1; size /= 2) --shift_;
  const size_t mask = slots - 1;
  for (const Slot& entry : old) {
    if (entry.index == kEmpty) continue;
    size_t slot = Home(entry.tag);
    while (slots_[slot].index != kEmpty) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

}  // namespace yx
