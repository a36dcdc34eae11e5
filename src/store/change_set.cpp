// A transaction's changes to one file, one per key (ChangeSet in ini_store_state.h).
#include "ini/gbk_bytes.h"
#include "store/ini_store_state.h"

namespace yx {

uint64_t ChangeSet::HashOf(std::string_view section, std::string_view key) {
  // The section's hash seeds the key's, and both are folded, so spellings that Find treats as
  // equal share a hash.
  return gbk::FoldedHash(key, gbk::FoldedHash(section));
}

// A repeated key takes the new value in its old place, keeping its first spelling, and its section
// is not counted again.
void ChangeSet::Add(IniChange change) {
  IniChange* found = const_cast<IniChange*>(Find(change.section, change.key));
  if (found != nullptr) {
    found->value = std::move(change.value);
    return;
  }
  // The size before push_back is the new change's index: the first one gets 0.
  byKey_.Insert(TaggedIndex::TagOf(HashOf(change.section, change.key)),
                static_cast<uint32_t>(changes_.size()));
  ++changesPerSection_[gbk::FoldCase(change.section)];
  changes_.push_back(std::move(change));
}

void ChangeSet::AddAll(const std::vector<IniChange>& changes) {
  for (const IniChange& change : changes) Add(change);
}

const IniChange* ChangeSet::Find(std::string_view section, std::string_view key) const {
  if (changes_.empty()) return nullptr;
  const std::optional<uint32_t> found =
      byKey_.Find(TaggedIndex::TagOf(HashOf(section, key)), [&](uint32_t index) {
        // Different keys can share a tag, so the texts decide.
        return gbk::FoldedEqual(changes_[index].key, key) &&
               gbk::FoldedEqual(changes_[index].section, section);
      });
  return found ? &changes_[*found] : nullptr;
}

bool ChangeSet::TouchesSection(std::string_view section) const {
  if (changes_.empty()) return false;
  return changesPerSection_.count(gbk::FoldCase(section)) > 0;
}

// Index, counts and changes are reset together, since the index holds positions in changes_.
void ChangeSet::Clear() { *this = ChangeSet(); }

}  // namespace yx
