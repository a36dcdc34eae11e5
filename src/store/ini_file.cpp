/*
 * Holds an INI text as one byte buffer with tables of lines and sections over it, and turns lists
 * of changes into byte-level edits. Parse stores the bytes, and ParseFrom and AddLine then fill
 * the tables and two indexes that hold line and section numbers, so names are compared in the
 * buffer itself. Plan is const and works out either value patches plus a new tail, or a whole new
 * text. Apply carries a plan out, so the object must still be in the state the plan was made from.
 * Set and Delete do both steps; ApplyWritten builds its plan from patches and a tail the caller
 * already has.
 */
#include "store/ini_file.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "store/gbk_bytes.h"

namespace yx {

namespace {

// Serves as the set of characters that can stop a line when parsing, and as the break written
// after lines that Emit adds.
constexpr std::string_view kCrLf = "\r\n";

std::string_view FirstNonBlank(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && gbk::IsBlank(line[pos])) ++pos;
  return line.substr(pos);
}

bool IsHeader(std::string_view line) {
  std::string_view rest = FirstNonBlank(line);
  return !rest.empty() && rest.front() == '[';
}

// The trimmed name of a header line.
std::string_view HeaderName(std::string_view line) {
  // Dropping one byte relies on callers passing header lines, where the first non-blank is "[".
  std::string_view rest = FirstNonBlank(line).substr(1);
  // "]" is 0x5D, which can also be the second byte of a GBK character, so a plain byte search
  // could cut a name in half.
  size_t close = gbk::FindChar(rest, ']');
  if (close != std::string_view::npos) rest = rest.substr(0, close);
  return gbk::TrimBlanks(rest);
}

// The position of the "=" of a key line, or npos for headers, comments and other lines.
size_t EqualsOf(std::string_view line) {
  std::string_view rest = FirstNonBlank(line);
  if (rest.empty() || rest.front() == '[' || rest.front() == ';') return std::string_view::npos;
  // The search runs on the whole line, not on `rest`, so callers can cut the line at the result.
  // "=5" gives 0, which means an empty key.
  return gbk::FindChar(line, '=');
}

// `equals` must be a real position: npos would make the whole line the key.
std::string_view KeyOfLine(std::string_view line, size_t equals) {
  return gbk::TrimBlanks(line.substr(0, equals));
}

}  // namespace

// One pair goes at most: ""a"" gives "a" with its quotes, and a lone quote stays because two
// characters are needed.
std::string_view IniFile::ValueOfText(std::string_view afterEquals) {
  std::string_view value = gbk::TrimBlanks(afterEquals);
  // Quotes and blanks are below 0x40, so the last byte can never be a trail byte.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Line::length leaves the break out, so a line takes up length plus this many bytes in the buffer.
size_t IniFile::EndLength(const Line& line) {
  switch (line.end) {
    case kEndCrLf:
      return 2;
    case kEndCr:
    case kEndLf:
      return 1;
    default:
      return 0;
  }
}

std::optional<IniFile> IniFile::Parse(std::string bytes) {
  // Line keeps positions as 32-bit numbers, so the size is checked before any line is recorded.
  if (bytes.size() > kMaxBytes) return std::nullopt;
  IniFile file;
  file.bytes_ = std::move(bytes);
  // Nearly every line of a game file is a key line: size the tables once.
  const size_t breaks =
      static_cast<size_t>(std::count(file.bytes_.begin(), file.bytes_.end(), '\n')) + 1;
  file.lines_.reserve(breaks);
  file.keyIndex_.Reserve(breaks);
  file.ParseFrom(0);
  return file;
}

// `pos` must be the start of a line; new lines are appended to the tables as they stand, which
// lets Apply parse just a new tail. A break at the very end adds no empty line: "a=1\r\n" is one
// line.
void IniFile::ParseFrom(size_t pos) {
  const std::string_view bytes(bytes_);
  while (pos < bytes.size()) {
    const size_t stop = bytes.find_first_of(kCrLf, pos);
    if (stop == std::string_view::npos) {
      // Only the last line can have kEndNone. Plan and Emit rely on this when they look at the
      // last line alone for a missing break.
      AddLine(pos, bytes.size() - pos, kEndNone);
      break;
    }
    if (bytes[stop] == '\n') {
      AddLine(pos, stop - pos, kEndLf);
      pos = stop + 1;
    } else if (stop + 1 < bytes.size() && bytes[stop + 1] == '\n') {
      AddLine(pos, stop - pos, kEndCrLf);
      pos = stop + 2;
    } else {
      AddLine(pos, stop - pos, kEndCr);
      pos = stop + 1;
    }
  }
}

void IniFile::AddLine(size_t start, size_t length, LineEnd end) {
  const uint32_t index = static_cast<uint32_t>(lines_.size());
  lines_.push_back(Line{static_cast<uint32_t>(start), static_cast<uint32_t>(length), end, 0});
  const std::string_view text = TextOf(lines_.back());
  if (IsHeader(text)) {
    const uint32_t section = static_cast<uint32_t>(sections_.size());
    // `end` is one past the last line, so a section starts out holding just its header and grows
    // as lines follow.
    sections_.push_back(Section{index, index + 1});
    const std::string_view name = HeaderName(text);
    if (FindSection(name)) {
      // A repeated header still gets its own section number, and its keys are indexed under that
      // number, but a search by name does not reach it.
      lines_.back().shadowed = 1;
    } else {
      sectionIndex_.Insert(TaggedIndex::TagOf(gbk::FoldedHash(name)), section);
    }
    return;
  }
  if (sections_.empty()) return;  // before the first header: kept, never matched
  Section& section = sections_.back();
  section.end = index + 1;
  const size_t equals = EqualsOf(text);
  if (equals == std::string_view::npos) return;
  const uint32_t ordinal = static_cast<uint32_t>(sections_.size() - 1);
  const std::string_view key = KeyOfLine(text, equals);
  // The search has to come before the insertion, or the line would find itself. Since the first
  // line with a key is the one indexed, later ones are marked and skipped.
  if (FindKey(ordinal, key)) {
    lines_.back().shadowed = 1;
  } else {
    keyIndex_.Insert(TaggedIndex::TagOf(KeyHash(ordinal, key)), index);
  }
}

bool IniFile::KeyLineIs(uint32_t section, uint32_t line, std::string_view key) const {
  // The range test comes first so that a hint from outside the section never indexes the line
  // table. When a hint is refused, Plan falls back to FindKey.
  if (line <= sections_[section].header || line >= sections_[section].end ||
      lines_[line].shadowed) {
    return false;
  }
  const std::string_view text = TextOf(lines_[line]);
  const size_t equals = EqualsOf(text);
  return equals != std::string_view::npos && gbk::FoldedEqual(KeyOfLine(text, equals), key);
}

// Comments, blank lines and shadowed keys count too; 0 can mean a missing section or one with
// nothing under its header.
size_t IniFile::SectionLines(std::string_view section) const {
  const std::optional<uint32_t> s = FindSection(section);
  return s ? sections_[*s].end - sections_[*s].header - 1 : 0;
}

// One index serves the keys of all sections, so the section number goes into the hash. Section
// numbers must therefore stay fixed while their keys are indexed; TruncateLines keeps to this by
// removing sections from the end.
uint64_t IniFile::KeyHash(uint32_t section, std::string_view key) {
  return gbk::FoldedHash(key, section + 1);
}

std::optional<uint32_t> IniFile::FindSection(std::string_view section) const {
  // The tag merely narrows the candidates; the name in the buffer decides, so lines_ and bytes_
  // must agree whenever a search runs.
  return sectionIndex_.Find(TaggedIndex::TagOf(gbk::FoldedHash(section)), [&](uint32_t s) {
    return gbk::FoldedEqual(HeaderName(TextOf(lines_[sections_[s].header])), section);
  });
}

std::optional<uint32_t> IniFile::FindKey(uint32_t section, std::string_view key) const {
  const Section& range = sections_[section];
  return keyIndex_.Find(TaggedIndex::TagOf(KeyHash(section, key)), [&](uint32_t line) {
    // A tag can match a key of another section, and the line range rules that out. Indexed lines
    // are key lines, so EqualsOf below finds its "=".
    if (line <= range.header || line >= range.end) return false;
    const std::string_view text = TextOf(lines_[line]);
    return gbk::FoldedEqual(KeyOfLine(text, EqualsOf(text)), key);
  });
}

// The view points into the file's own bytes and must not be used after an Apply.
std::optional<std::string_view> IniFile::Get(std::string_view section, std::string_view key) const {
  auto s = FindSection(section);
  if (!s) return std::nullopt;
  auto line = FindKey(*s, key);
  if (!line) return std::nullopt;
  const std::string_view text = TextOf(lines_[*line]);
  return ValueOfText(text.substr(EqualsOf(text) + 1));
}

void IniFile::ForEachKey(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  ForEachKeyLine(
      section, [&](uint32_t, std::string_view key, std::string_view value) { visit(key, value); });
}

// The line numbers can be handed to Plan as hints while the file stays unchanged. `visit` must not
// change the file, since the loop and the views it passes depend on the current tables.
void IniFile::ForEachKeyLine(std::string_view section,
                             const std::function<void(uint32_t line, std::string_view key,
                                                      std::string_view value)>& visit) const {
  auto s = FindSection(section);
  if (!s) return;
  for (uint32_t i = sections_[*s].header + 1; i < sections_[*s].end; ++i) {
    if (lines_[i].shadowed) continue;
    const std::string_view text = TextOf(lines_[i]);
    const size_t equals = EqualsOf(text);
    if (equals == std::string_view::npos) continue;
    visit(i, KeyOfLine(text, equals), ValueOfText(text.substr(equals + 1)));
  }
}

void IniFile::ForEachSection(
    std::string_view key,
    const std::function<void(std::string_view section, std::optional<std::string_view> value)>&
        visit) const {
  for (uint32_t s = 0; s < sections_.size(); ++s) {
    const Line& header = lines_[sections_[s].header];
    if (header.shadowed) continue;
    // Sections of a player-layout file hold a few lines each: reading them in order finds the
    // same line as the index (the first unshadowed one with the name) without a random jump.
    std::optional<std::string_view> value;
    for (uint32_t i = sections_[s].header + 1; i < sections_[s].end && !value; ++i) {
      if (lines_[i].shadowed) continue;
      const std::string_view text = TextOf(lines_[i]);
      const size_t equals = EqualsOf(text);
      if (equals != std::string_view::npos && gbk::FoldedEqual(KeyOfLine(text, equals), key)) {
        value = ValueOfText(text.substr(equals + 1));
      }
    }
    visit(HeaderName(TextOf(header)), value);
  }
}

uint32_t IniFile::InsertionLine(uint32_t section, const std::vector<uint32_t>& removedAt,
                                uint32_t before) const {
  for (uint32_t i = sections_[section].end - 1; i > sections_[section].header; --i) {
    if (!removedAt.empty() && removedAt[i] < before) continue;
    if (EqualsOf(TextOf(lines_[i])) != std::string_view::npos) return i;
  }
  // With no key line left, the new key goes directly under the header, above any comments.
  return sections_[section].header;
}

// Planning needs the line-level helpers above, so it lives in this file too.
IniPlan IniFile::Plan(const std::vector<IniChange>& changes, bool forceRewrite,
                      const std::vector<uint32_t>* lines) const {
  // Changes are matched against the file as it stands, not against earlier ones in the list, and
  // Emit takes one edit per line, so a list must name a key at most once. Edits and new keys point
  // into `changes`, which is enough because Emit runs before Plan returns.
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
      // Looking up by folded name gathers changes that spell a new section differently under one
      // header, written as the first of them spells it.
      auto [found, added] =
          newSectionByName.emplace(gbk::FoldCase(change.section), newSections.size());
      if (added) newSections.push_back(NewKeys{&change.section, {}, order});
      if (change.value) newSections[found->second].keys.push_back(&change);
      continue;
    }
    // `lines`, when given, needs one entry for each change, in the same order.
    const uint32_t hint = lines != nullptr ? (*lines)[order] : kNoLine;
    const std::optional<uint32_t> line =
        KeyLineIs(*s, hint, change.key) ? std::optional<uint32_t>(hint) : FindKey(*s, change.key);
    if (!line) {
      if (change.value) {
        NewKeys& added = intoExisting[*s];
        if (added.keys.empty()) added.firstOrder = order;
        added.keys.push_back(&change);
      }
      continue;
    }
    const Line& target = lines_[*line];
    if (!change.value) {
      edits.push_back(ValueEdit{*line, nullptr, false, order});
      continue;
    }
    const std::string_view text = TextOf(target);
    const std::string_view old = text.substr(EqualsOf(text) + 1);
    // The comparison uses the raw text after "=", so setting "k= 5" to "5" is a change. A last
    // line without a break is never skipped, because it is written again with one.
    if (old == *change.value && target.end != kEndNone) continue;
    // A patch must leave every later byte in place: "12" to "34" qualifies, "12" to "345" does
    // not.
    edits.push_back(ValueEdit{*line, &*change.value,
                              old.size() == change.value->size() && target.end != kEndNone, order});
  }
  if (edits.empty() && intoExisting.empty() && newSections.empty()) return {};

  auto byLine = [](const ValueEdit& a, const ValueEdit& b) { return a.line < b.line; };
  // Both the patch loop below and Emit go through the edits once, in line order.
  if (!std::is_sorted(edits.begin(), edits.end(), byLine)) {
    std::sort(edits.begin(), edits.end(), byLine);
  }
  // When each removed line goes, by the order of its change: new keys follow the last key line
  // left when the first of them is made.
  std::vector<uint32_t> removedAt;
  for (const ValueEdit& edit : edits) {
    if (edit.value == nullptr) {
      // The table stays empty when nothing is removed, which InsertionLine takes to mean that
      // every line stays.
      if (removedAt.empty()) removedAt.assign(lines_.size(), kNever);
      removedAt[edit.line] = edit.order;
    }
  }
  std::unordered_map<uint32_t, const NewKeys*> insertAfter;
  for (const auto& [s, added] : intoExisting) {
    // The insertion line lies within its own section, header included, so two sections never share
    // an entry.
    insertAfter[InsertionLine(s, removedAt, added.firstOrder)] = &added;
  }

  // The first line that moves: from there on the file is written anew; before it only values
  // of the same length change.
  const uint32_t lineCount = static_cast<uint32_t>(lines_.size());
  const bool lastOpen = lineCount > 0 && lines_.back().end == kEndNone;
  // Stays at lineCount when no existing line moves.
  uint32_t first = lineCount;
  for (const ValueEdit& edit : edits) {
    if (!edit.patch) first = std::min(first, edit.line);
  }
  for (const auto& [line, added] : insertAfter) {
    // A line without a break must itself be written again to get one before keys can follow it;
    // otherwise the tail starts on the next line.
    first = std::min(first, lines_[line].end == kEndNone ? line : line + 1);
  }
  if (!newSections.empty()) first = std::min(first, lastOpen ? lineCount - 1 : lineCount);

  IniPlan plan;
  const size_t from = first < lineCount ? lines_[first].start : bytes_.size();
  if (!forceRewrite && bytes_.size() - from <= kTailBytes) {
    for (const ValueEdit& edit : edits) {
      // Any edit that is not a patch has pulled `first` down to its line or above, so the edits
      // before it are patches and have a value.
      if (edit.line >= first) break;
      const std::string_view text = TextOf(lines_[edit.line]);
      // In "[a]\r\nx=1\r\ny=2\r\n", setting y to 3 patches offset 12 (line start 10, "=" at 1,
      // plus 1) and needs no tail. Setting x to 10 gives a tail from offset 5 instead.
      plan.patches.push_back(
          IniPlan::Patch{lines_[edit.line].start + EqualsOf(text) + 1, *edit.value});
    }
    // Text added at the very end leaves `first` at lineCount, so the two lists of additions must
    // be checked as well.
    plan.tail = first < lineCount || !newSections.empty() || !insertAfter.empty();
    plan.tailLine = first;
    plan.tailOffset = from;
    if (plan.tail) Emit(first, edits, insertAfter, newSections, plan);
    return plan;
  }
  plan.rewrite = true;
  // Just a first answer: Emit clears it when a line is removed or the last line gains a break.
  plan.sameLines = insertAfter.empty() && newSections.empty();
  plan.bytes.reserve(bytes_.size() + bytes_.size() / 8);
  Emit(0, edits, insertAfter, newSections, plan);
  return plan;
}

void IniFile::Emit(uint32_t first, const std::vector<ValueEdit>& edits,
                   const std::unordered_map<uint32_t, const NewKeys*>& insertAfter,
                   const std::vector<NewKeys>& newSections, IniPlan& plan) const {
  auto addKeys = [&plan](const NewKeys& added) {
    for (const IniChange* change : added.keys) {
      plan.bytes += change->key;
      plan.bytes += '=';
      plan.bytes += *change->value;
      plan.bytes += kCrLf;
    }
  };
  // False is right at the start: Plan puts a last line without a break into the tail whenever
  // something is to follow it.
  bool lastOpen = false;  // the text so far ends in a line without a break
  size_t next = 0;        // the next edit
  while (next < edits.size() && edits[next].line < first) ++next;
  // Keys that go after the line just before the tail start it.
  if (first > 0) {
    // The loop below starts at `first` and would not see this line, which stays in place outside
    // the tail.
    auto insertion = insertAfter.find(first - 1);
    if (insertion != insertAfter.end()) addKeys(*insertion->second);
  }
  for (uint32_t i = first; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    const std::string_view text = TextOf(line);
    const std::string_view end =
        std::string_view(bytes_).substr(line.start + line.length, EndLength(line));
    const ValueEdit* edit = next < edits.size() && edits[next].line == i ? &edits[next++] : nullptr;
    if (edit != nullptr && edit->value == nullptr) {
      // The line goes; keys made before it went still follow its place.
      plan.sameLines = false;
    } else if (edit != nullptr) {
      // Everything up to "=" is copied as it is, so indentation and the key's spelling survive.
      const std::string_view kept = text.substr(0, EqualsOf(text) + 1);
      plan.bytes += kept;
      plan.bytes += *edit->value;
      // Apply's quick path updates starts and lengths but not the kind of break, so this line has
      // to be parsed again.
      if (line.end == kEndNone) plan.sameLines = false;
      // Recorded in rising line order and without the break, as Apply reads them.
      plan.lineLengths.emplace_back(i, static_cast<uint32_t>(kept.size() + edit->value->size()));
      plan.bytes += line.end == kEndNone ? kCrLf : end;
      lastOpen = false;
    } else {
      plan.bytes += text;
      plan.bytes += end;
      lastOpen = line.end == kEndNone;
    }
    auto insertion = insertAfter.find(i);
    if (insertion != insertAfter.end()) {
      if (lastOpen) plan.bytes += kCrLf;
      lastOpen = false;
      addKeys(*insertion->second);
    }
  }
  if (!newSections.empty() && lastOpen) plan.bytes += kCrLf;
  for (const NewKeys& added : newSections) {
    plan.bytes += '[';
    plan.bytes += *added.section;
    plan.bytes += ']';
    plan.bytes += kCrLf;
    addKeys(added);
  }
}

// Must run while bytes_ still holds the old text, because each index entry is found again by
// hashing the name read from it.
void IniFile::TruncateLines(uint32_t first) {
  // Walk back from the last line, keeping track of the section each line is in; every line
  // leaves the index that holds it.
  size_t section = sections_.size();
  for (uint32_t i = static_cast<uint32_t>(lines_.size()); i-- > first;) {
    while (section > 0 && sections_[section - 1].header > i) --section;
    const Line& line = lines_[i];
    // These lines were never indexed. A shadowed line always comes after the one that shadows it,
    // so cutting from the end leaves the marks on the remaining lines correct.
    if (line.shadowed || section == 0) continue;
    const std::string_view text = TextOf(line);
    const uint32_t ordinal = static_cast<uint32_t>(section - 1);
    if (sections_[ordinal].header == i) {
      sectionIndex_.Erase(TaggedIndex::TagOf(gbk::FoldedHash(HeaderName(text))), ordinal);
      continue;
    }
    const size_t equals = EqualsOf(text);
    if (equals != std::string_view::npos) {
      keyIndex_.Erase(TaggedIndex::TagOf(KeyHash(ordinal, KeyOfLine(text, equals))), i);
    }
  }
  while (!sections_.empty() && sections_.back().header >= first) sections_.pop_back();
  // The section that the cut falls in ends there for now; AddLine extends it if the new tail
  // begins with more of its lines.
  if (!sections_.empty()) sections_.back().end = std::min(sections_.back().end, first);
  lines_.resize(first);
}

// Returns false when the result would be larger than kMaxBytes, and each size check comes before
// the first change, so the file is then as it was.
bool IniFile::Apply(IniPlan plan) {
  // Line numbers, keys and headers are unchanged here, so both indexes stay valid and only
  // positions need correcting.
  if (plan.rewrite && plan.sameLines) {
    if (plan.bytes.size() > kMaxBytes) return false;
    bytes_ = std::move(plan.bytes);
    int64_t shift = 0;
    size_t next = 0;
    for (uint32_t i = 0; i < lines_.size(); ++i) {
      Line& line = lines_[i];
      // The shift holds the growth of the lines above, not of this one. If x=1 at 5 becomes x=10,
      // its start stays 5, the shift becomes 1, and the next line moves from 10 to 11.
      line.start = static_cast<uint32_t>(line.start + shift);
      if (next < plan.lineLengths.size() && plan.lineLengths[next].first == i) {
        const uint32_t length = plan.lineLengths[next++].second;
        shift += static_cast<int64_t>(length) - static_cast<int64_t>(line.length);
        line.length = length;
      }
    }
    return true;
  }
  if (plan.rewrite) {
    std::optional<IniFile> parsed = Parse(std::move(plan.bytes));
    if (!parsed) return false;
    *this = std::move(*parsed);
    return true;
  }
  if (plan.tail && plan.tailOffset + plan.bytes.size() > kMaxBytes) return false;
  // Each patch replaces as many bytes as it brings, so no line start moves and the offsets still
  // to come remain right.
  for (const IniPlan::Patch& patch : plan.patches) {
    bytes_.replace(static_cast<size_t>(patch.offset), patch.bytes.size(), patch.bytes);
  }
  if (!plan.tail) return true;
  // The order matters: index entries go while their text is there, then the old tail is cut, and
  // the new one is added and parsed.
  TruncateLines(plan.tailLine);
  bytes_.resize(static_cast<size_t>(plan.tailOffset));
  bytes_ += plan.bytes;
  ParseFrom(static_cast<size_t>(plan.tailOffset));
  return true;
}

// Patches must cover value bytes alone, since neither the line table nor the indexes are rebuilt
// for them. A false result leaves the file unchanged.
bool IniFile::ApplyWritten(const std::vector<IniPlan::Patch>& patches,
                           const std::optional<IniPlan::Patch>& tail) {
  IniPlan plan;
  for (const IniPlan::Patch& patch : patches) {
    // Comparing with the room left avoids adding offset and size, a sum that could wrap for a huge
    // offset.
    if (patch.offset > bytes_.size() || patch.bytes.size() > bytes_.size() - patch.offset) {
      return false;
    }
  }
  plan.patches = patches;
  if (tail) {
    if (tail->offset == bytes_.size()) {
      // Text added here would continue the open last line instead of starting a new one.
      if (!lines_.empty() && lines_.back().end == kEndNone) return false;
      plan.tailLine = static_cast<uint32_t>(lines_.size());
    } else {
      auto line = std::lower_bound(lines_.begin(), lines_.end(), tail->offset,
                                   [](const Line& l, uint64_t offset) { return l.start < offset; });
      // Line starts rise, so the search finds the first one at or after the offset. With starts 0,
      // 5 and 10, a tail at 7 lands on 10 and is refused, since a tail must begin exactly at a
      // line.
      if (line == lines_.end() || line->start != tail->offset) return false;
      plan.tailLine = static_cast<uint32_t>(line - lines_.begin());
    }
    plan.tail = true;
    plan.tailOffset = tail->offset;
    plan.bytes = tail->bytes;
  }
  return Apply(std::move(plan));
}

// False means either that the value was already there or that the result would be too large.
bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  IniPlan plan = Plan({IniChange{std::string(section), std::string(key), std::string(value)}});
  return plan.Changes() && Apply(std::move(plan));
}

// A key missing from an existing section gives an empty plan, and so false.
bool IniFile::Delete(std::string_view section, std::string_view key) {
  IniPlan plan = Plan({IniChange{std::string(section), std::string(key), std::nullopt}});
  return plan.Changes() && Apply(std::move(plan));
}

}  // namespace yx
