// Writing lines anew: the tail of a file from its first line that moves, the sections moved to
// the end, new sections, and the whole file when it is rewritten or compacted (dead lines left
// out), or when every entry of a section changes at once.
#include "ini/ini_file.h"
#include "ini/ini_lines.h"

namespace yx {

using namespace ini_lines;

void IniFile::EmitKeys(const NewKeys& added, const Layout& layout, IniPlan& plan) const {
  for (const NewKey& key : added.keys) {
    const std::string& value = *key.change->value;
    if (key.line == kNoLine) {
      plan.bytes += key.change->key;
      plan.bytes += '=';
      plan.bytes += value;
    } else {
      // A value that outgrew its line, written here only when its line lies before the tail.
      if (key.line >= layout.first) continue;
      const std::string_view text = TextOf(lines_[key.line]);
      plan.bytes += text.substr(0, EqualsOf(text) + 1);
      plan.bytes += value;
      plan.bytes.append(kSlack, ' ');
    }
    plan.bytes += kCrLf;
  }
}

void IniFile::EmitLine(uint32_t i, const ValueEdit* edit, IniPlan& plan, bool& lastOpen) const {
  const Line& line = lines_[i];
  const std::string_view text = TextOf(line);
  const std::string_view end =
      std::string_view(bytes_).substr(line.start + text.size(), EndLength(line));
  if (edit != nullptr && edit->value == nullptr) {
    // The line goes; keys made before it went still follow its place.
    plan.sameLines = false;
  } else if (edit != nullptr) {
    const std::string_view kept = text.substr(0, EqualsOf(text) + 1);
    plan.bytes += kept;
    plan.bytes += *edit->value;
    if (line.end == kEndNone) plan.sameLines = false;
    if (plan.sameLines) {
      plan.lineLengths.emplace_back(i, static_cast<uint32_t>(kept.size() + edit->value->size()));
    }
    plan.bytes += line.end == kEndNone ? kCrLf : end;
    lastOpen = false;
  } else if (bytes_.size() > kTailBytes && IsDeadLine(text)) {
    // Only a large file holds lines this store made dead; a small one keeps every line as the
    // private-profile functions would.
    plan.sameLines = false;
  } else {
    plan.bytes += text;
    plan.bytes += end;
    lastOpen = line.end == kEndNone;
  }
}

void IniFile::Emit(const Layout& layout, const std::vector<uint32_t>& removedAt,
                   IniPlan& plan) const {
  const std::vector<ValueEdit>& edits = *layout.edits;
  const uint32_t first = layout.first;
  bool lastOpen = false;  // the text so far ends in a line without a break
  size_t next = 0;        // the next edit
  while (next < edits.size() && edits[next].line < first) ++next;
  auto insertAfter = [&](uint32_t line) {
    auto insertion = layout.insertAfter.find(line);
    if (insertion == layout.insertAfter.end()) return;
    if (lastOpen) plan.bytes += kCrLf;
    lastOpen = false;
    EmitKeys(*insertion->second, layout, plan);
  };
  // Keys that go after the line just before the tail start it.
  if (first > 0) insertAfter(first - 1);
  size_t moved = 0;  // the next moved section
  for (uint32_t i = first; i < lines_.size(); ++i) {
    while (moved < layout.moved.size() && sections_[layout.moved[moved]].end <= i) ++moved;
    const ValueEdit* edit = next < edits.size() && edits[next].line == i ? &edits[next++] : nullptr;
    if (moved < layout.moved.size() && sections_[layout.moved[moved]].header <= i) {
      plan.sameLines = false;  // written with its section at the end
      continue;
    }
    EmitLine(i, edit, plan, lastOpen);
    insertAfter(i);
  }
  // Moved sections: their lines with the changes made, their new keys after their last entry.
  for (uint32_t section : layout.moved) {
    if (lastOpen) plan.bytes += kCrLf;
    lastOpen = false;
    const NewKeys& added = *layout.movedKeys.at(section);
    std::vector<NewKey> fresh;
    for (const NewKey& key : added.keys) {
      if (key.line == kNoLine) fresh.push_back(key);
    }
    const NewKeys freshKeys{nullptr, std::move(fresh), added.firstOrder};
    const uint32_t after =
        freshKeys.keys.empty() ? kNoLine : InsertionLine(section, removedAt, freshKeys.firstOrder);
    const std::vector<ValueEdit>& own = *layout.movedEdits;
    auto edit = std::lower_bound(own.begin(), own.end(), sections_[section].header,
                                 [](const ValueEdit& e, uint32_t line) { return e.line < line; });
    for (uint32_t i = sections_[section].header; i < sections_[section].end; ++i) {
      while (edit != own.end() && edit->line < i) ++edit;
      const ValueEdit* at = edit != own.end() && edit->line == i ? &*edit : nullptr;
      EmitLine(i, at, plan, lastOpen);
      if (i == after) {
        if (lastOpen) plan.bytes += kCrLf;
        lastOpen = false;
        Layout all;
        all.first = 0;
        EmitKeys(freshKeys, all, plan);
      }
    }
  }
  if (!layout.newSections->empty() && lastOpen) plan.bytes += kCrLf;
  for (const NewKeys& added : *layout.newSections) {
    plan.bytes += '[';
    plan.bytes += *added.section;
    plan.bytes += ']';
    plan.bytes += kCrLf;
    EmitKeys(added, layout, plan);
  }
}

IniFile::Rewrite IniFile::RewriteValues(
    std::string_view section,
    const std::function<std::optional<std::string>(std::string_view key, std::string_view value)>&
        update) const {
  Rewrite result;
  IniPlan plan;  // only its bytes: not the same lines, so no line lengths are kept
  plan.bytes.reserve(bytes_.size() + bytes_.size() / 8);
  uint32_t next = 0;  // the first line not written yet
  bool lastOpen = false;
  auto copyUpTo = [&](uint32_t stop) {
    for (; next < stop; ++next) EmitLine(next, nullptr, plan, lastOpen);
  };
  ForEachKeyLine(section, [&](uint32_t line, std::string_view key, std::string_view value) {
    const std::optional<std::string> text = update(key, value);
    if (!text || HoldsValue(lines_[line], *text)) return;
    copyUpTo(line);
    const ValueEdit edit{line, 0, 0, false, false, &*text};
    EmitLine(next++, &edit, plan, lastOpen);
    result.changed = true;
  });
  if (!result.changed) return result;
  copyUpTo(static_cast<uint32_t>(lines_.size()));
  result.file = Parse(std::move(plan.bytes));
  return result;
}

}  // namespace yx
