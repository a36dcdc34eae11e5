// The format: parsing a file into lines and sections, the key index, reads and scans, and
// applying a plan to the held bytes. Planning lives in ini_plan.cpp.
#include "ini/ini_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "ini/gbk_bytes.h"
#include "ini/ini_lines.h"

namespace yx {

using namespace ini_lines;

// The blanks around the text go first, then one pair of matching quotes. Blanks inside the quotes
// stay, because nothing is trimmed after that: ` "a b " ` gives `a b ` with its last blank. A lone
// quote has size 1 and is kept as the value.
std::string_view IniFile::ValueOfText(std::string_view afterEquals) {
  std::string_view value = gbk::TrimBlanks(afterEquals);
  // Quotes and blanks are below 0x40, so the last byte can never be a trail byte.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Added to the size of a line's text, this gives all the bytes the line takes up. A last line
// without a break adds 0.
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
  if (bytes.size() > kMaxBytes) return std::nullopt;
  IniFile file;
  file.bytes_ = std::move(bytes);
  // Nearly every line of a game file is a key line: size the tables once.
  const size_t breaks =
      static_cast<size_t>(std::count(file.bytes_.begin(), file.bytes_.end(), '\n')) + 1;
  // The count of line feeds is only a size hint. A file broken by lone carriage returns has more
  // lines than this, and the vector then grows as usual.
  file.lines_.reserve(breaks + breaks / kGrowth);
  file.ParseFrom(0);
  return file;
}

// Appends the lines from `pos` to the end of the bytes. `pos` must be the start of a line, and
// lines_ and sections_ must hold just what lies before it. Parse starts at 0, Apply at the offset
// of a new tail. Lines ahead of the first new header join the section that was last so far.
void IniFile::ParseFrom(size_t pos) {
  const std::string_view bytes(bytes_);
  const uint32_t first = static_cast<uint32_t>(lines_.size());
  auto add = [this](size_t start, LineEnd end) {
    lines_.push_back(Line{static_cast<uint32_t>(start), end, 0});
  };
  // The next line feed, found with memchr; a carriage return before it ends the line sooner.
  const char* const data = bytes.data();
  // Kept across rounds so that lone carriage returns don't cause the same feed to be searched
  // again. In "a\rb\n" the first line stops at 1, and the feed at 3 still serves the second.
  const char* nextFeed = nullptr;
  while (pos < bytes.size()) {
    if (nextFeed == nullptr || nextFeed < data + pos) {
      nextFeed = static_cast<const char*>(std::memchr(data + pos, '\n', bytes.size() - pos));
      if (nextFeed == nullptr) nextFeed = data + bytes.size();
    }
    const size_t feed = static_cast<size_t>(nextFeed - data);
    const void* cr = std::memchr(data + pos, '\r', feed - pos);
    const size_t stop = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - data)
                        : feed < bytes.size() ? feed
                                              : std::string_view::npos;
    // Neither break is left, so the rest is one open line. Text that ends in a break leaves the
    // loop at the top instead and gets no empty last line.
    if (stop == std::string_view::npos) {
      add(pos, kEndNone);
      break;
    }
    if (bytes[stop] == '\n') {
      add(pos, kEndLf);
      pos = stop + 1;
    } else if (stop + 1 < bytes.size() && bytes[stop + 1] == '\n') {
      add(pos, kEndCrLf);
      pos = stop + 2;
    } else {
      add(pos, kEndCr);
      pos = stop + 1;
    }
  }
  // The new sections' names are filed at once, after every line is in (InsertAllUnlessFound).
  std::vector<TaggedIndex::Entry> headers;
  for (uint32_t i = first; i < lines_.size(); ++i) AddLine(i, headers);
  auto nameOf = [this](uint32_t section) {
    return HeaderName(TextOf(lines_[sections_[section].header]));
  };
  // The first header with a name is the one filed. A later one is marked shadowed, so
  // ForEachSection passes over its whole section and TruncateLines does not look for it in the
  // index.
  sectionIndex_.InsertAllUnlessFound(
      std::move(headers),
      [&](uint32_t at, uint32_t section) { return gbk::FoldedEqual(nameOf(at), nameOf(section)); },
      [&](uint32_t section) {
        lines_[sections_[section].header].shadowed = 1;
        ++shadowedHeaders_;
      });
}

// Files one line under the section it falls in. A header opens a section whose range is just
// itself, and each line after it moves the exclusive end on by one. Header names are only
// collected here; ParseFrom files them.
void IniFile::AddLine(uint32_t index, std::vector<TaggedIndex::Entry>& headers) {
  const std::string_view text = TextOf(lines_[index]);
  if (IsHeader(text)) {
    const uint32_t section = static_cast<uint32_t>(sections_.size());
    sections_.push_back(Section{index, index + 1, 0});
    headers.push_back({TaggedIndex::TagOf(gbk::FoldedHash(HeaderName(text))), section});
    return;
  }
  if (IsDeadLine(text)) deadBytes_ += text.size() + EndLength(lines_[index]);
  if (sections_.empty()) return;  // before the first header: kept, never matched
  Section& section = sections_.back();
  section.end = index + 1;
  // Once the index exists, it follows the file: a line of an indexed section joins it, and a
  // section that grows large joins it whole.
  if (!keysIndexed_) return;
  const uint32_t ordinal = static_cast<uint32_t>(sections_.size() - 1);
  if (section.indexed) {
    IndexKeyLine(ordinal, index);
  } else if (Large(section)) {
    IndexSection(ordinal);
  }
}

// Puts one key line into the index, or marks it shadowed when an earlier line of the section has
// the key. Lines without "=" are not filed. Being reached from const reads as well, the index, the
// marks and their count can change during a read.
void IniFile::IndexKeyLine(uint32_t section, uint32_t line) const {
  const std::string_view text = TextOf(lines_[line]);
  const size_t equals = EqualsOf(text);
  if (equals == std::string_view::npos) return;
  const std::string_view key = KeyOfLine(text, equals);
  const Section& range = sections_[section];
  const bool first =
      keyIndex_.InsertUnlessFound(TaggedIndex::TagOf(KeyHash(section, key)), line,
                                  [&](uint32_t at) { return IndexedLineHasKey(range, at, key); });
  if (!first) {
    lines_[line].shadowed = 1;
    ++shadowedKeys_;
  }
}

// Files a whole section at once. The entries are gathered in line order, so that the first line
// with a key wins, as in ScanKey.
void IniFile::IndexSection(uint32_t section) const {
  Section& range = sections_[section];
  range.indexed = 1;
  std::vector<TaggedIndex::Entry> entries;
  entries.reserve(range.end - range.header - 1);
  for (uint32_t i = range.header + 1; i < range.end; ++i) {
    const std::string_view text = TextOf(lines_[i]);
    const size_t equals = EqualsOf(text);
    if (equals == std::string_view::npos) continue;
    entries.push_back({TaggedIndex::TagOf(KeyHash(section, KeyOfLine(text, equals))), i});
  }
  auto keyOf = [this](uint32_t line) {  // of a key line
    const std::string_view text = TextOf(lines_[line]);
    return KeyOfLine(text, EqualsOf(text));
  };
  keyIndex_.InsertAllUnlessFound(
      std::move(entries),
      [&](uint32_t at, uint32_t line) { return IndexedLineHasKey(range, at, keyOf(line)); },
      [&](uint32_t line) {
        lines_[line].shadowed = 1;
        ++shadowedKeys_;
      });
}

// Builds the key index the first time a large section is read by key. Small sections stay out of
// it and are scanned. From then on AddLine keeps it in step with the lines that are added.
void IniFile::EnsureKeyIndex() const {
  if (keysIndexed_) return;
  keysIndexed_ = true;
  size_t lines = 0;
  for (const Section& section : sections_) {
    if (Large(section)) lines += section.end - section.header - 1;
  }
  keyIndex_.Reserve(lines + lines / kGrowth);
  for (uint32_t s = 0; s < sections_.size(); ++s) {
    if (Large(sections_[s])) IndexSection(s);
  }
}

// Returns the first line with the key, the same one the index would give, so callers may use
// either way.
std::optional<uint32_t> IniFile::ScanKey(uint32_t section, std::string_view key) const {
  for (uint32_t i = sections_[section].header + 1; i < sections_[section].end; ++i) {
    const std::string_view text = TextOf(lines_[i]);
    const size_t equals = EqualsOf(text);
    if (equals != std::string_view::npos && gbk::FoldedEqual(KeyOfLine(text, equals), key)) {
      return i;
    }
  }
  return std::nullopt;
}

// True when the value stands right after "=" with nothing but spaces behind it, so padding does
// not count as a change. "k=5   " holds "5", but "k= 5" does not. A line without a break never
// qualifies, which makes RewriteValues write it again with one. The line must contain "=".
bool IniFile::HoldsValue(const Line& line, std::string_view value) const {
  const std::string_view text = TextOf(line);
  const std::string_view room = text.substr(EqualsOf(text) + 1);
  return line.end != kEndNone && value.size() <= room.size() &&
         room.substr(0, value.size()) == value &&
         room.find_first_not_of(' ', value.size()) == std::string_view::npos;
}

// The section's ordinal is part of the hash, so an indexed section must keep its place in
// sections_ for as long as its keys are filed.
uint64_t IniFile::KeyHash(uint32_t section, std::string_view key) {
  return gbk::FoldedHash(key, section + 1);
}

// The tag only narrows the search; the comparison of the folded names decides.
std::optional<uint32_t> IniFile::FindSection(std::string_view section) const {
  return sectionIndex_.Find(TaggedIndex::TagOf(gbk::FoldedHash(section)), [&](uint32_t s) {
    return gbk::FoldedEqual(HeaderName(TextOf(lines_[sections_[s].header])), section);
  });
}

// A large section can be unindexed only before the index is first built, so after EnsureKeyIndex
// the lookup by index is valid.
std::optional<uint32_t> IniFile::FindKey(uint32_t section, std::string_view key) const {
  if (!sections_[section].indexed) {
    if (!Large(sections_[section])) return ScanKey(section, key);
    EnsureKeyIndex();
  }
  return FindIndexed(section, key);
}

std::optional<uint32_t> IniFile::FindIndexed(uint32_t section, std::string_view key) const {
  const Section& range = sections_[section];
  return keyIndex_.Find(TaggedIndex::TagOf(KeyHash(section, key)),
                        [&](uint32_t line) { return IndexedLineHasKey(range, line, key); });
}

bool IniFile::IndexedLineHasKey(const Section& range, uint32_t line, std::string_view key) const {
  // The index holds key lines of every section; a tag may match one of another.
  if (line <= range.header || line >= range.end) return false;
  const std::string_view text = TextOf(lines_[line]);
  return gbk::FoldedEqual(KeyOfLine(text, EqualsOf(text)), key);
}

// Names match without regard to ASCII case: with "[A]" and `k= "5"`, asking for "a" and "K" gives
// 5. The result is a view into the held bytes and must not be used after the file changes. A
// missing section and a missing key both give nullopt, while an empty value gives an empty view.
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

// Visits each key once, in file order, with the value of its first line. The visitor gets views
// into the held bytes, so it must not change this file.
void IniFile::ForEachKeyLine(std::string_view section,
                             const std::function<void(uint32_t line, std::string_view key,
                                                      std::string_view value)>& visit) const {
  auto s = FindSection(section);
  if (!s) return;
  // Indexing sets the shadowed marks that the loop relies on, so it has to come before `indexed`
  // is read.
  if (Large(sections_[*s])) EnsureKeyIndex();
  const bool indexed = sections_[*s].indexed;
  for (uint32_t i = sections_[*s].header + 1; i < sections_[*s].end; ++i) {
    if (lines_[i].shadowed) continue;
    const std::string_view text = TextOf(lines_[i]);
    const size_t equals = EqualsOf(text);
    if (equals == std::string_view::npos) continue;
    const std::string_view key = KeyOfLine(text, equals);
    // A small section has no marks, so each key is looked up from the top. With k=1, j=2, k=3 the
    // third line finds the first and is skipped.
    if (!indexed && ScanKey(*s, key) != i) continue;  // an earlier line has the key
    visit(i, key, ValueOfText(text.substr(equals + 1)));
  }
}

// Visits the sections in file order, and those without the key too, with nullopt as the value.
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

// Drops the lines from `first` on, along with their index entries and counts. It reads the old
// text to find those entries, so the bytes must still be in place. No line before the cut needs
// its mark cleared, since a duplicate comes after the line that shadows it and goes with it.
void IniFile::TruncateLines(uint32_t first) {
  // Walk back from the last line, keeping track of the section each line is in; every line
  // leaves the index that holds it.
  size_t section = sections_.size();
  // `section` is one more than the ordinal of the line's section; 0 means the line lies before the
  // first header.
  for (uint32_t i = static_cast<uint32_t>(lines_.size()); i-- > first;) {
    while (section > 0 && sections_[section - 1].header > i) --section;
    const Line& line = lines_[i];
    const std::string_view text = TextOf(line);
    if (IsDeadLine(text)) deadBytes_ -= text.size() + EndLength(line);
    if (line.shadowed && section > 0) {
      --(sections_[section - 1].header == i ? shadowedHeaders_ : shadowedKeys_);
    }
    if (line.shadowed || section == 0) continue;
    const uint32_t ordinal = static_cast<uint32_t>(section - 1);
    if (sections_[ordinal].header == i) {
      sectionIndex_.Erase(TaggedIndex::TagOf(gbk::FoldedHash(HeaderName(text))), ordinal);
      continue;
    }
    const size_t equals = EqualsOf(text);
    if (equals != std::string_view::npos && sections_[ordinal].indexed) {
      // New sections will reuse the ordinals of the removed ones, so entries left behind would
      // carry the hashes of the new keys.
      keyIndex_.Erase(TaggedIndex::TagOf(KeyHash(ordinal, KeyOfLine(text, equals))), i);
    }
  }
  while (!sections_.empty() && sections_.back().header >= first) sections_.pop_back();
  // A section cut in the middle keeps its header and its ordinal. With its header at 4, its end at
  // 10 and `first` at 7, it now ends at 7.
  if (!sections_.empty()) sections_.back().end = std::min(sections_.back().end, first);
  lines_.resize(first);
}

// Carries out a plan in one of three ways: new bytes with the same lines, new bytes parsed afresh,
// or patches in place with an optional new tail. The size is checked before anything changes, so
// false leaves the file as it was.
bool IniFile::Apply(IniPlan plan) {
  if (plan.rewrite && plan.sameLines) {
    if (plan.bytes.size() > kMaxBytes) return false;
    // Each line's old length from the old starts, read before its successor moves.
    const size_t oldSize = bytes_.size();
    bytes_ = std::move(plan.bytes);
    // The lines and keys are the same, so both indexes stay valid and only the starts move. If
    // "k=1" becomes "k=100", the old length 3 and the new length 5 move every later line by 2.
    // lineLengths must be in line order, because one pass consumes it.
    int64_t shift = 0;
    size_t next = 0;
    uint32_t oldStart = lines_.empty() ? 0 : lines_[0].start;
    for (uint32_t i = 0; i < lines_.size(); ++i) {
      Line& line = lines_[i];
      const uint32_t start = oldStart;
      oldStart = i + 1 < lines_.size() ? lines_[i + 1].start : 0;
      line.start = static_cast<uint32_t>(start + shift);
      if (next < plan.lineLengths.size() && plan.lineLengths[next].first == i) {
        const size_t oldEnd = i + 1 < lines_.size() ? oldStart : oldSize;
        const int64_t oldLength = static_cast<int64_t>(oldEnd - start - EndLength(line));
        shift += static_cast<int64_t>(plan.lineLengths[next++].second) - oldLength;
      }
    }
    return true;
  }
  if (plan.rewrite) {
    // The fresh file has no key index yet; the next keyed read of a large section builds it.
    std::optional<IniFile> parsed = Parse(std::move(plan.bytes));
    if (!parsed) return false;
    *this = std::move(*parsed);
    return true;
  }
  if (plan.tail && plan.tailOffset + plan.bytes.size() > kMaxBytes) return false;
  // Kill finds a line's index entry through its key, so it must run before the patches overwrite
  // that text.
  for (uint32_t line : plan.deadLines) Kill(line);
  for (const IniPlan::Patch& patch : plan.patches) {
    // As many bytes go in as come out, so line starts and the tail offset still hold.
    bytes_.replace(static_cast<size_t>(patch.offset), patch.bytes.size(), patch.bytes);
  }
  deadBytes_ += plan.deadAdded;
  if (!plan.tail) return true;
  // The order is fixed: the old lines leave the index while their text is still there, then the
  // bytes are cut, and then the new tail is parsed from the cut.
  TruncateLines(plan.tailLine);
  bytes_.resize(static_cast<size_t>(plan.tailOffset));
  bytes_ += plan.bytes;
  ParseFrom(static_cast<size_t>(plan.tailOffset));
  return true;
}

// Builds a plan from bare offsets and bytes, and refuses offsets that do not fit the held file
// before anything is changed.
bool IniFile::ApplyWritten(const std::vector<IniPlan::Patch>& patches,
                           const std::optional<IniPlan::Patch>& tail) {
  IniPlan plan;
  for (const IniPlan::Patch& patch : patches) {
    // Testing the offset first keeps the subtraction from wrapping. In a file of 100 bytes, a
    // patch of 4 bytes at 98 is refused, as only 2 are left.
    if (patch.offset > bytes_.size() || patch.bytes.size() > bytes_.size() - patch.offset) {
      return false;
    }
  }
  plan.patches = patches;
  if (tail) {
    if (tail->offset == bytes_.size()) {
      // Without a break at the end, the appended text would run on in the last line instead of
      // starting its own.
      if (!lines_.empty() && lines_.back().end == kEndNone) return false;
      plan.tailLine = static_cast<uint32_t>(lines_.size());
    } else {
      auto line = std::lower_bound(lines_.begin(), lines_.end(), tail->offset,
                                   [](const Line& l, uint64_t offset) { return l.start < offset; });
      // The tail has to begin exactly where a line begins, or the lines kept before it would no
      // longer match the bytes.
      if (line == lines_.end() || line->start != tail->offset) return false;
      plan.tailLine = static_cast<uint32_t>(line - lines_.begin());
    }
    plan.tail = true;
    plan.tailOffset = tail->offset;
    plan.bytes = tail->bytes;
  }
  return Apply(std::move(plan));
}

// Takes a line out of the indexes and lets the next line with the same key take its place. When
// several lines of one key go, the earlier must come first: a shadowed line is passed over here,
// and a later call for the line above it would bring it back.
void IniFile::Kill(uint32_t line) {
  // Finds the first section whose header comes after the line; the one before it holds the line.
  auto after = std::upper_bound(sections_.begin(), sections_.end(), line,
                                [](uint32_t l, const Section& s) { return l < s.header; });
  if (after == sections_.begin()) return;  // before the first header: never matched
  const uint32_t s = static_cast<uint32_t>(after - sections_.begin() - 1);
  const Section& section = sections_[s];
  if (line >= section.end || lines_[line].shadowed) return;
  const std::string_view text = TextOf(lines_[line]);
  if (section.header == line) {
    // The mark hides the whole section from ForEachSection, and without its entry FindSection no
    // longer returns it.
    sectionIndex_.Erase(TaggedIndex::TagOf(gbk::FoldedHash(HeaderName(text))), s);
    lines_[line].shadowed = 1;
    ++shadowedHeaders_;
    return;
  }
  const size_t equals = EqualsOf(text);
  // An unindexed section has nothing to take out, as its lines are read anew on each lookup.
  if (!section.indexed || equals == std::string_view::npos) return;
  const std::string_view key = KeyOfLine(text, equals);
  keyIndex_.Erase(TaggedIndex::TagOf(KeyHash(s, key)), line);
  if (shadowedKeys_ == 0) return;
  for (uint32_t i = line + 1; i < section.end; ++i) {
    if (!lines_[i].shadowed) continue;
    const std::string_view other = TextOf(lines_[i]);
    const size_t at = EqualsOf(other);
    if (at != std::string_view::npos && gbk::FoldedEqual(KeyOfLine(other, at), key)) {
      lines_[i].shadowed = 0;
      --shadowedKeys_;
      keyIndex_.Insert(TaggedIndex::TagOf(KeyHash(s, key)), i);
      return;
    }
  }
}

// False means either that the plan holds no change or that Apply refused it for its size.
bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  IniPlan plan = Plan({IniChange{std::string(section), std::string(key), std::string(value)}});
  return plan.Changes() && Apply(std::move(plan));
}

// A change without a value asks for removal; the result reads as in Set.
bool IniFile::Delete(std::string_view section, std::string_view key) {
  IniPlan plan = Plan({IniChange{std::string(section), std::string(key), std::nullopt}});
  return plan.Changes() && Apply(std::move(plan));
}

}  // namespace yx
