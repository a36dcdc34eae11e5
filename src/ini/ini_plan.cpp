// Planning a batch of changes to one file: which bytes change where (patches over lines that
// keep their lengths, a tail rewritten from a line near the end, sections written anew at the
// end) or, when nothing cheaper applies or dead lines make up half of the file, the whole file.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "ini/gbk_bytes.h"
#include "ini/ini_file.h"
#include "ini/ini_lines.h"

namespace yx {

using namespace ini_lines;

namespace {

constexpr size_t kBytesPerPatch = 256;

// The text of a line made dead in place: ";" and spaces, as long as the line was.
std::string DeadText(size_t length) {
  std::string text(length, ' ');
  if (length > 0) text[0] = ';';
  return text;
}

}  // namespace

uint32_t IniFile::InsertionLine(uint32_t section, const std::vector<uint32_t>& removedAt,
                                uint32_t before) const {
  for (uint32_t i = sections_[section].end - 1; i > sections_[section].header; --i) {
    if (!removedAt.empty() && removedAt[i] < before) continue;
    if (EqualsOf(TextOf(lines_[i])) != std::string_view::npos) return i;
  }
  return sections_[section].header;
}

bool IniFile::HasLaterDuplicate(uint32_t section, uint32_t line, std::string_view key) const {
  if (sections_[section].indexed && shadowedKeys_ == 0) return false;
  for (uint32_t i = line + 1; i < sections_[section].end; ++i) {
    const std::string_view text = TextOf(lines_[i]);
    const size_t equals = EqualsOf(text);
    if (equals != std::string_view::npos && gbk::FoldedEqual(KeyOfLine(text, equals), key)) {
      return true;
    }
  }
  return false;
}

bool IniFile::Movable(uint32_t section) const {
  const std::string_view name = HeaderName(TextOf(lines_[sections_[section].header]));
  if (shadowedHeaders_ > 0) {
    for (size_t s = section + 1; s < sections_.size(); ++s) {
      const Line& header = lines_[sections_[s].header];
      if (header.shadowed && gbk::FoldedEqual(HeaderName(TextOf(header)), name)) return false;
    }
  }
  const uint32_t end = sections_[section].end;
  const size_t stop = end < lines_.size() ? lines_[end].start : bytes_.size();
  return stop - lines_[sections_[section].header].start <= kTailBytes;
}

// The state of one Plan while its steps run, cheapest first: patches over lines that keep their
// lengths with the tail from the first line that moves written anew; farther from the end, dead
// lines with moved sections; else the whole file.
class IniFile::Planner {
 public:
  Planner(const IniFile& file, const std::vector<IniChange>& changes)
      : file_(file),
        changes_(changes),
        lineCount_(static_cast<uint32_t>(file.lines_.size())),
        lastOpen_(lineCount_ > 0 && file.lines_.back().end == kEndNone),
        newSectionsAt_(lastOpen_ ? lineCount_ - 1 : lineCount_) {
    Collect();
    OrderEdits();
    layout_ = FreshLayout();
  }

  bool NothingToDo() const {
    return edits_.empty() && intoExisting_.empty() && newSections_.empty();
  }

  enum class TailOutcome { kPlanned, kWholeFile, kFartherThanTheTail };
  // Near the end of the file: everything from the first line that moves is written anew, the
  // values before it that keep their room patched.
  TailOutcome InPlaceWithTail();
  // Lines farther than the tail from the end are never rewritten in place, so each distinct
  // one edited there is a patch whatever the dead-line step decides; when those alone are too
  // scattered, the file is written whole without laying out dead lines and new entries.
  bool ScatteredBeforeTail() const;
  // Farther from the end: lines that go or outgrow their room become dead in place, and the
  // entries that outgrew theirs are written anew with their section's new keys, after the
  // section's last entry when that is near the end, else in the section written anew at the
  // end of the file. False, with the plan and layout reset for the whole file, when that
  // cannot be done or would leave the file more dead than alive.
  bool DeadLinesAndMoves();
  // The whole file, without its dead lines.
  IniPlan WholeRewrite();

  IniPlan Take() { return std::move(plan_); }

 private:
  static bool ByLine(const ValueEdit& a, const ValueEdit& b) { return a.line < b.line; }
  void Collect();
  void CollectOne(const IniChange& change, uint32_t order, std::optional<uint32_t> section);
  void OrderEdits();
  Layout FreshLayout() {
    Layout layout;
    layout.edits = &edits_;
    layout.newSections = &newSections_;
    return layout;
  }
  size_t BytesFrom(uint32_t line) const {
    return line < lineCount_ ? file_.bytes_.size() - file_.lines_[line].start : size_t{0};
  }
  // The line after which a section's new lines go, and the first line they move.
  std::pair<uint32_t, uint32_t> Insertion(uint32_t section, const NewKeys& added) const {
    const uint32_t after = file_.InsertionLine(section, removedAt_, added.firstOrder);
    return std::pair(after, file_.lines_[after].end == kEndNone ? after : after + 1);
  }
  void PatchesBefore(uint32_t first);
  bool TooScattered(uint32_t first) const;
  void FinishTail(uint32_t first);
  // The entries each section gets after its last one: its new keys and the values that
  // outgrew their lines, in the order of their changes.
  std::unordered_map<uint32_t, NewKeys> Additions();
  // The sections where a value written again after the last entry would land behind a later
  // duplicate of its key, which would then win.
  std::unordered_map<uint32_t, bool> DuplicatedSections() const;
  // Places each section's additions near the end or moves the section; false when a section
  // can be neither. Lowers `first` to the first line the placement moves.
  bool PlaceAdditions(const std::unordered_map<uint32_t, NewKeys>& additions, uint32_t& first);
  // The edits outside the moved sections, and every live line of a moved section before the
  // tail made dead, by line.
  std::vector<ValueEdit> EditsOutsideMoved(uint32_t first) const;

  const IniFile& file_;
  const std::vector<IniChange>& changes_;
  const uint32_t lineCount_;
  const bool lastOpen_;
  const uint32_t newSectionsAt_;
  std::vector<ValueEdit> edits_;
  // New keys of existing sections by section, and new sections in the order they appear.
  std::unordered_map<uint32_t, NewKeys> intoExisting_;
  std::vector<NewKeys> newSections_;
  std::unordered_map<std::string, size_t> newSectionByName_;
  // When each removed line goes, by the order of its change: new keys follow the last key line
  // left when the first of them is made.
  std::vector<uint32_t> removedAt_;
  IniPlan plan_;
  Layout layout_;
  // A holder for the additions of the dead-line step, which the layout points into.
  std::unordered_map<uint32_t, NewKeys> additions_;
};

void IniFile::Planner::Collect() {
  // Changes of many keys name the same section one after another.
  const std::string* lastSection = nullptr;
  std::optional<uint32_t> s;
  for (uint32_t order = 0; order < changes_.size(); ++order) {
    const IniChange& change = changes_[order];
    if (lastSection == nullptr || *lastSection != change.section) {
      s = file_.FindSection(change.section);
      lastSection = &change.section;
    }
    CollectOne(change, order, s);
  }
}

void IniFile::Planner::CollectOne(const IniChange& change, uint32_t order,
                                  std::optional<uint32_t> s) {
  if (!s) {
    auto [found, added] =
        newSectionByName_.emplace(gbk::FoldCase(change.section), newSections_.size());
    if (added) newSections_.push_back(NewKeys{&change.section, {}, order});
    if (change.value) newSections_[found->second].keys.push_back({&change, kNoLine});
    return;
  }
  const std::optional<uint32_t> line = file_.FindKey(*s, change.key);
  if (!line) {
    if (change.value) {
      NewKeys& added = intoExisting_[*s];
      if (added.keys.empty()) added.firstOrder = order;
      added.keys.push_back({&change, kNoLine});
    }
    return;
  }
  const Line& target = file_.lines_[*line];
  if (!change.value) {
    edits_.push_back(ValueEdit{*line, order, *s, false, false, nullptr});
    return;
  }
  const std::string_view text = file_.TextOf(target);
  const std::string_view room = text.substr(EqualsOf(text) + 1);
  const std::string& value = *change.value;
  const bool fits = target.end != kEndNone && value.size() <= room.size();
  if (file_.HoldsValue(target, value)) return;
  // Near the end of the file only a value of the same length is written over the old one,
  // so that small files keep the private-profile functions' own layout.
  edits_.push_back(ValueEdit{*line, order, *s, fits && value.size() == room.size(), fits, &value});
}

void IniFile::Planner::OrderEdits() {
  if (!std::is_sorted(edits_.begin(), edits_.end(), ByLine)) {
    std::sort(edits_.begin(), edits_.end(), ByLine);
  }
  for (const ValueEdit& edit : edits_) {
    if (edit.value == nullptr) {
      if (removedAt_.empty()) removedAt_.assign(file_.lines_.size(), kNever);
      removedAt_[edit.line] = edit.order;
    }
  }
}

void IniFile::Planner::PatchesBefore(uint32_t first) {
  for (const ValueEdit& edit : edits_) {
    if (edit.line >= first) break;
    const Line& line = file_.lines_[edit.line];
    const std::string_view text = file_.TextOf(line);
    if (edit.patch) {
      const size_t room = text.size() - EqualsOf(text) - 1;
      std::string padded = *edit.value;
      padded.resize(room, ' ');
      plan_.patches.push_back(IniPlan::Patch{line.start + EqualsOf(text) + 1, std::move(padded)});
    } else {
      plan_.patches.push_back(IniPlan::Patch{line.start, DeadText(text.size())});
      plan_.deadAdded += text.size() + EndLength(line);
      plan_.deadLines.push_back(edit.line);
    }
  }
}

// Many scattered patches cost more than the file written once: one for every 256 bytes.
// Counted before any patch is made: a batch over every entry of a large file would otherwise
// hold a patch for each.
bool IniFile::Planner::TooScattered(uint32_t first) const {
  if (file_.bytes_.size() <= kTailBytes) return false;
  const auto end =
      std::lower_bound(edits_.begin(), edits_.end(), first,
                       [](const ValueEdit& edit, uint32_t line) { return edit.line < line; });
  return static_cast<size_t>(end - edits_.begin()) > file_.bytes_.size() / kBytesPerPatch;
}

void IniFile::Planner::FinishTail(uint32_t first) {
  layout_.first = first;
  plan_.tail = first < lineCount_ || !layout_.moved.empty() || !newSections_.empty() ||
               !layout_.insertAfter.empty();
  plan_.tailLine = first;
  plan_.tailOffset = first < lineCount_ ? file_.lines_[first].start : file_.bytes_.size();
  if (plan_.tail) file_.Emit(layout_, removedAt_, plan_);
}

IniFile::Planner::TailOutcome IniFile::Planner::InPlaceWithTail() {
  uint32_t first = lineCount_;
  for (const ValueEdit& edit : edits_) {
    if (!edit.patch) first = std::min(first, edit.line);
  }
  for (const auto& [section, added] : intoExisting_) {
    const auto [after, moves] = Insertion(section, added);
    layout_.insertAfter[after] = &added;
    first = std::min(first, moves);
  }
  if (!newSections_.empty()) first = std::min(first, newSectionsAt_);
  if (BytesFrom(first) > kTailBytes) return TailOutcome::kFartherThanTheTail;
  if (TooScattered(first)) return TailOutcome::kWholeFile;
  PatchesBefore(first);
  FinishTail(first);
  return TailOutcome::kPlanned;
}

bool IniFile::Planner::ScatteredBeforeTail() const {
  if (file_.bytes_.size() <= kTailBytes) return false;
  const size_t tailStart = file_.bytes_.size() - kTailBytes;
  size_t patches = 0;
  uint32_t previous = kNoLine;
  for (const ValueEdit& edit : edits_) {
    if (file_.lines_[edit.line].start >= tailStart) break;
    if (edit.line != previous) ++patches;
    previous = edit.line;
  }
  return patches > file_.bytes_.size() / kBytesPerPatch;
}

std::unordered_map<uint32_t, IniFile::NewKeys> IniFile::Planner::Additions() {
  std::unordered_map<uint32_t, NewKeys> additions = intoExisting_;
  for (ValueEdit& edit : edits_) edit.patch = edit.fits;
  for (const ValueEdit& edit : edits_) {
    if (edit.value == nullptr || edit.patch) continue;
    NewKeys& added = additions[edit.section];
    if (added.keys.empty() || edit.order < added.firstOrder) added.firstOrder = edit.order;
    added.keys.push_back({&changes_[edit.order], edit.line});
  }
  for (auto& [section, added] : additions) {
    std::stable_sort(added.keys.begin(), added.keys.end(), [&](const NewKey& a, const NewKey& b) {
      return a.change - changes_.data() < b.change - changes_.data();
    });
  }
  return additions;
}

std::unordered_map<uint32_t, bool> IniFile::Planner::DuplicatedSections() const {
  std::unordered_map<uint32_t, bool> duplicated;
  for (const ValueEdit& edit : edits_) {
    if (edit.value == nullptr || edit.patch) continue;
    const std::string_view text = file_.TextOf(file_.lines_[edit.line]);
    if (file_.HasLaterDuplicate(edit.section, edit.line, KeyOfLine(text, EqualsOf(text)))) {
      duplicated[edit.section] = true;
    }
  }
  return duplicated;
}

bool IniFile::Planner::PlaceAdditions(const std::unordered_map<uint32_t, NewKeys>& additions,
                                      uint32_t& first) {
  // Such a section moves whole, or the file is written whole.
  const std::unordered_map<uint32_t, bool> duplicated = DuplicatedSections();
  bool possible = true;
  for (const auto& [section, added] : additions) {
    const auto [after, moves] = Insertion(section, added);
    if (BytesFrom(moves) <= kTailBytes && duplicated.count(section) == 0) {
      layout_.insertAfter[after] = &added;
      first = std::min(first, moves);
    } else if (file_.Movable(section)) {
      layout_.moved.push_back(section);
      layout_.movedKeys[section] = &added;
    } else {
      possible = false;
    }
  }
  std::sort(layout_.moved.begin(), layout_.moved.end());
  return possible;
}

std::vector<IniFile::ValueEdit> IniFile::Planner::EditsOutsideMoved(uint32_t first) const {
  // Edits inside moved sections are made in their new copies; their old lines before the tail
  // all become dead.
  std::vector<ValueEdit> outside;
  size_t m = 0;
  const std::vector<uint32_t>& moved = layout_.moved;
  for (const ValueEdit& edit : edits_) {
    while (m < moved.size() && file_.sections_[moved[m]].end <= edit.line) ++m;
    if (m < moved.size() && file_.sections_[moved[m]].header <= edit.line) continue;
    outside.push_back(edit);
  }
  for (uint32_t section : moved) {
    const Section& range = file_.sections_[section];
    for (uint32_t i = range.header; i < range.end && i < first; ++i) {
      const std::string_view text = file_.TextOf(file_.lines_[i]);
      if (!text.empty() && !IsDeadLine(text)) {
        outside.push_back(ValueEdit{i, kNever, section, false, false, nullptr});
      }
    }
  }
  std::sort(outside.begin(), outside.end(), ByLine);
  return outside;
}

bool IniFile::Planner::DeadLinesAndMoves() {
  additions_ = Additions();
  layout_.insertAfter.clear();
  uint32_t first = newSections_.empty() ? lineCount_ : newSectionsAt_;
  const bool possible = PlaceAdditions(additions_, first);
  // Sections written at the end follow a last line without a break only from the tail, which
  // gives that line its break first.
  if (!layout_.moved.empty()) first = std::min(first, newSectionsAt_);
  // A value on the last line, which has no line break, is written in the tail.
  for (const ValueEdit& edit : edits_) {
    if (edit.value != nullptr && file_.lines_[edit.line].end == kEndNone) {
      first = std::min(first, edit.line);
    }
  }
  plan_ = IniPlan{};
  if (possible && BytesFrom(first) <= kTailBytes) {
    std::vector<ValueEdit> outside = EditsOutsideMoved(first);
    std::swap(outside, edits_);  // PatchesBefore and Emit walk `edits_`
    layout_.movedEdits = &outside;
    const bool scattered = TooScattered(first);
    if (!scattered) PatchesBefore(first);
    if (!scattered && (file_.deadBytes_ + plan_.deadAdded) * 2 <= file_.bytes_.size()) {
      FinishTail(first);
      return true;
    }
    std::swap(outside, edits_);  // back to the changes' own edits for the rewrite
    plan_ = IniPlan{};
    plan_.compaction = !scattered;
  }
  layout_ = FreshLayout();
  return false;
}

IniPlan IniFile::Planner::WholeRewrite() {
  layout_.insertAfter.clear();
  for (const auto& [section, added] : intoExisting_) {
    layout_.insertAfter[Insertion(section, added).first] = &added;
  }
  plan_.rewrite = true;
  plan_.sameLines = layout_.insertAfter.empty() && newSections_.empty();
  plan_.bytes.reserve(file_.bytes_.size() + file_.bytes_.size() / 8);
  layout_.first = 0;
  file_.Emit(layout_, removedAt_, plan_);
  return std::move(plan_);
}

IniPlan IniFile::Plan(const std::vector<IniChange>& changes, bool wholeAsked) const {
  Planner planner(*this, changes);
  if (planner.NothingToDo()) return {};
  bool whole = wholeAsked;
  if (!whole) {
    switch (planner.InPlaceWithTail()) {
      case Planner::TailOutcome::kPlanned:
        return planner.Take();
      case Planner::TailOutcome::kWholeFile:
        whole = true;
        break;
      case Planner::TailOutcome::kFartherThanTheTail:
        break;
    }
  }
  if (!whole && !planner.ScatteredBeforeTail() && planner.DeadLinesAndMoves()) {
    return planner.Take();
  }
  return planner.WholeRewrite();
}

}  // namespace yx
