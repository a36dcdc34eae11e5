#include "store/gbk_bytes.h"
#include "store/ini_store_state.h"

namespace yx {

namespace {

std::string FoldedName(std::string_view section, std::string_view key) {
  std::string folded = gbk::FoldCase(section);
  folded += '\0';
  folded += gbk::FoldCase(key);
  return folded;
}

}  // namespace

void ChangeSet::Add(IniChange change) {
  auto [found, added] = byKey_.emplace(FoldedName(change.section, change.key), changes_.size());
  if (!added) {
    changes_[found->second].value = std::move(change.value);
    return;
  }
  ++changesPerSection_[gbk::FoldCase(change.section)];
  changes_.push_back(std::move(change));
}

void ChangeSet::AddAll(const std::vector<IniChange>& changes) {
  for (const IniChange& change : changes) Add(change);
}

const IniChange* ChangeSet::Find(std::string_view section, std::string_view key) const {
  if (changes_.empty()) return nullptr;
  auto found = byKey_.find(FoldedName(section, key));
  return found == byKey_.end() ? nullptr : &changes_[found->second];
}

bool ChangeSet::TouchesSection(std::string_view section) const {
  return !changes_.empty() && changesPerSection_.count(gbk::FoldCase(section)) > 0;
}

void ChangeSet::Clear() {
  changes_.clear();
  byKey_.clear();
  changesPerSection_.clear();
}

}  // namespace yx
