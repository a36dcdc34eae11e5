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

IniPlan IniFile::Plan(const std::vector<IniChange>& changes, bool wholeAsked) const {
  bool forceRewrite = wholeAsked;
  std::vector<ValueEdit> edits;
  // New keys of existing sections by section, and new sections in the order they appear.
  std::unordered_map<uint32_t, NewKeys> intoExisting;
  std::vector<NewKeys> newSections;
  std::unordered_map<std::string, size_t> newSectionByName;

  // Changes of many keys name the same section one after another.
  const std::string* lastSection = nullptr;
  std::optional<uint32_t> s;
  for (uint32_t order = 0; order < changes.size(); ++order) {
    const IniChange& change = changes[order];
    if (lastSection == nullptr || *lastSection != change.section) {
      s = FindSection(change.section);
      lastSection = &change.section;
    }
    if (!s) {
      auto [found, added] =
          newSectionByName.emplace(gbk::FoldCase(change.section), newSections.size());
      if (added) newSections.push_back(NewKeys{&change.section, {}, order});
      if (change.value) newSections[found->second].keys.push_back({&change, kNoLine});
      continue;
    }
    const std::optional<uint32_t> line = FindKey(*s, change.key);
    if (!line) {
      if (change.value) {
        NewKeys& added = intoExisting[*s];
        if (added.keys.empty()) added.firstOrder = order;
        added.keys.push_back({&change, kNoLine});
      }
      continue;
    }
    const Line& target = lines_[*line];
    if (!change.value) {
      edits.push_back(ValueEdit{*line, order, *s, false, false, nullptr});
      continue;
    }
    const std::string_view text = TextOf(target);
    const std::string_view room = text.substr(EqualsOf(text) + 1);
    const std::string& value = *change.value;
    const bool fits = target.end != kEndNone && value.size() <= room.size();
    if (HoldsValue(target, value)) continue;
    // Near the end of the file only a value of the same length is written over the old one,
    // so that small files keep the private-profile functions' own layout.
    edits.push_back(ValueEdit{*line, order, *s, fits && value.size() == room.size(), fits, &value});
  }
  if (edits.empty() && intoExisting.empty() && newSections.empty()) return {};

  auto byLine = [](const ValueEdit& a, const ValueEdit& b) { return a.line < b.line; };
  if (!std::is_sorted(edits.begin(), edits.end(), byLine)) {
    std::sort(edits.begin(), edits.end(), byLine);
  }
  // When each removed line goes, by the order of its change: new keys follow the last key line
  // left when the first of them is made.
  std::vector<uint32_t> removedAt;
  for (const ValueEdit& edit : edits) {
    if (edit.value == nullptr) {
      if (removedAt.empty()) removedAt.assign(lines_.size(), kNever);
      removedAt[edit.line] = edit.order;
    }
  }
  const uint32_t lineCount = static_cast<uint32_t>(lines_.size());
  const bool lastOpen = lineCount > 0 && lines_.back().end == kEndNone;
  auto bytesFrom = [&](uint32_t line) {
    return line < lineCount ? bytes_.size() - lines_[line].start : size_t{0};
  };
  // The line after which a section's new lines go, and the first line they move.
  auto insertion = [&](uint32_t section, const NewKeys& added) {
    const uint32_t after = InsertionLine(section, removedAt, added.firstOrder);
    return std::pair(after, lines_[after].end == kEndNone ? after : after + 1);
  };
  const uint32_t newSectionsAt = lastOpen ? lineCount - 1 : lineCount;

  IniPlan plan;
  Layout layout;
  layout.edits = &edits;
  layout.newSections = &newSections;
  auto patchesBefore = [&](uint32_t first) {
    for (const ValueEdit& edit : edits) {
      if (edit.line >= first) break;
      const Line& line = lines_[edit.line];
      const std::string_view text = TextOf(line);
      if (edit.patch) {
        const size_t room = text.size() - EqualsOf(text) - 1;
        std::string padded = *edit.value;
        padded.resize(room, ' ');
        plan.patches.push_back(IniPlan::Patch{line.start + EqualsOf(text) + 1, std::move(padded)});
      } else {
        plan.patches.push_back(IniPlan::Patch{line.start, DeadText(text.size())});
        plan.deadAdded += text.size() + EndLength(line);
        plan.deadLines.push_back(edit.line);
      }
    }
  };
  // Many scattered patches cost more than the file written once: one for every 256 bytes.
  // Counted before any patch is made: a batch over every entry of a large file would
  // otherwise hold a patch for each.
  auto tooScattered = [&](uint32_t first) {
    if (bytes_.size() <= kTailBytes) return false;
    const auto end =
        std::lower_bound(edits.begin(), edits.end(), first,
                         [](const ValueEdit& edit, uint32_t line) { return edit.line < line; });
    return static_cast<size_t>(end - edits.begin()) > bytes_.size() / kBytesPerPatch;
  };
  auto finishTail = [&](uint32_t first) {
    layout.first = first;
    plan.tail = first < lineCount || !layout.moved.empty() || !newSections.empty() ||
                !layout.insertAfter.empty();
    plan.tailLine = first;
    plan.tailOffset = first < lineCount ? lines_[first].start : bytes_.size();
    if (plan.tail) Emit(layout, removedAt, plan);
  };

  if (!forceRewrite) {
    // Near the end of the file: everything from the first line that moves is written anew.
    uint32_t first = lineCount;
    for (const ValueEdit& edit : edits) {
      if (!edit.patch) first = std::min(first, edit.line);
    }
    for (const auto& [section, added] : intoExisting) {
      const auto [after, moves] = insertion(section, added);
      layout.insertAfter[after] = &added;
      first = std::min(first, moves);
    }
    if (!newSections.empty()) first = std::min(first, newSectionsAt);
    if (bytesFrom(first) <= kTailBytes) {
      if (!tooScattered(first)) {
        patchesBefore(first);
        finishTail(first);
        return plan;
      }
      forceRewrite = true;
    }
  }

  // Lines farther than the tail from the end are never rewritten in place, so each distinct
  // one edited there is a patch whatever the layout below decides (a line of a section moved
  // to the end becomes dead). When those alone are too scattered, the file is written whole,
  // and the copies built to lay out dead lines and new entries would be thrown away.
  auto scatteredBeforeTail = [&] {
    if (bytes_.size() <= kTailBytes) return false;
    const size_t tailStart = bytes_.size() - kTailBytes;
    size_t patches = 0;
    uint32_t previous = kNoLine;
    for (const ValueEdit& edit : edits) {
      if (lines_[edit.line].start >= tailStart) break;
      if (edit.line != previous) ++patches;
      previous = edit.line;
    }
    return patches > bytes_.size() / kBytesPerPatch;
  };
  if (!forceRewrite && scatteredBeforeTail()) forceRewrite = true;

  if (!forceRewrite) {
    // Farther from the end: lines that go or outgrow their room become dead in place, and the
    // entries that outgrew theirs are written anew with their section's new keys, after the
    // section's last entry when that is near the end, else in the section written anew at the
    // end of the file.
    std::unordered_map<uint32_t, NewKeys> additions = intoExisting;
    for (ValueEdit& edit : edits) edit.patch = edit.fits;
    for (const ValueEdit& edit : edits) {
      if (edit.value == nullptr || edit.patch) continue;
      NewKeys& added = additions[edit.section];
      if (added.keys.empty() || edit.order < added.firstOrder) added.firstOrder = edit.order;
      added.keys.push_back({&changes[edit.order], edit.line});
    }
    for (auto& [section, added] : additions) {
      std::stable_sort(added.keys.begin(), added.keys.end(), [&](const NewKey& a, const NewKey& b) {
        return a.change - changes.data() < b.change - changes.data();
      });
    }
    layout.insertAfter.clear();
    uint32_t first = newSections.empty() ? lineCount : newSectionsAt;
    bool possible = true;
    // A value written again after its section's last entry must not land behind a later
    // duplicate of its key, which would then win; such a section moves whole or the file is
    // written whole.
    std::unordered_map<uint32_t, bool> duplicated;
    for (const ValueEdit& edit : edits) {
      if (edit.value == nullptr || edit.patch) continue;
      const uint32_t section = edit.section;
      const std::string_view text = TextOf(lines_[edit.line]);
      if (HasLaterDuplicate(section, edit.line, KeyOfLine(text, EqualsOf(text)))) {
        duplicated[section] = true;
      }
    }
    for (const auto& [section, added] : additions) {
      const auto [after, moves] = insertion(section, added);
      if (bytesFrom(moves) <= kTailBytes && duplicated.count(section) == 0) {
        layout.insertAfter[after] = &added;
        first = std::min(first, moves);
      } else if (Movable(section)) {
        layout.moved.push_back(section);
        layout.movedKeys[section] = &added;
      } else {
        possible = false;
      }
    }
    std::sort(layout.moved.begin(), layout.moved.end());
    // Sections written at the end follow a last line without a break only from the tail, which
    // gives that line its break first.
    if (!layout.moved.empty()) first = std::min(first, newSectionsAt);
    // A value on the last line, which has no line break, is written in the tail.
    for (const ValueEdit& edit : edits) {
      if (edit.value != nullptr && lines_[edit.line].end == kEndNone) {
        first = std::min(first, edit.line);
      }
    }
    if (possible && bytesFrom(first) <= kTailBytes) {
      // Edits inside moved sections are made in their new copies; their old lines before the
      // tail all become dead.
      std::vector<ValueEdit> outside;
      size_t m = 0;
      for (const ValueEdit& edit : edits) {
        while (m < layout.moved.size() && sections_[layout.moved[m]].end <= edit.line) ++m;
        if (m < layout.moved.size() && sections_[layout.moved[m]].header <= edit.line) continue;
        outside.push_back(edit);
      }
      for (uint32_t section : layout.moved) {
        for (uint32_t i = sections_[section].header; i < sections_[section].end && i < first; ++i) {
          const std::string_view text = TextOf(lines_[i]);
          if (!text.empty() && !IsDeadLine(text))
            outside.push_back(ValueEdit{i, kNever, section, false, false, nullptr});
        }
      }
      std::sort(outside.begin(), outside.end(), byLine);
      std::swap(outside, edits);  // patchesBefore and Emit walk `edits`
      layout.edits = &edits;
      layout.movedEdits = &outside;
      const bool scattered = tooScattered(first);
      if (!scattered) patchesBefore(first);
      if (!scattered && (deadBytes_ + plan.deadAdded) * 2 <= bytes_.size()) {
        finishTail(first);
        return plan;
      }
      std::swap(outside, edits);  // back to the changes' own edits for the rewrite
      plan = IniPlan{};
      plan.compaction = !scattered;
    } else {
      plan = IniPlan{};
    }
    layout = Layout{};
    layout.edits = &edits;
    layout.newSections = &newSections;
  }

  // The whole file, without its dead lines.
  layout.insertAfter.clear();
  for (const auto& [section, added] : intoExisting) {
    layout.insertAfter[insertion(section, added).first] = &added;
  }
  plan.rewrite = true;
  plan.sameLines = layout.insertAfter.empty() && newSections.empty();
  plan.bytes.reserve(bytes_.size() + bytes_.size() / 8);
  layout.first = 0;
  Emit(layout, removedAt, plan);
  return plan;
}

}  // namespace yx
