// The INI file: parse, change, write out.
//
// Input: the file's bytes up to the first NUL, then changes as NUL-separated fields: an
// operation (its first byte even: set, odd: removal), a section, a key and, for a set, a value.
// Names and values pass the store's own rules first (trimmed, checked, turned into GBK) as
// every write does; a change the store would refuse is left out.
//
// Checked beyond "no crash, no memory error":
// - a parsed file holds exactly its bytes;
// - after every Set the key reads back as the written line reads;
// - every line no change touched stays byte for byte and in order (a last line without a line
//   break may get one when a line is added after it), and the only lines added are key lines
//   of the changed keys and headers of their sections;
// - the changed file parses again to the same sections and entries;
// - a batch of the changes (the first for each key) planned at once gives the bytes of the
//   same changes made one by one, whether the plan is patches in place plus an append or the
//   whole file, and applying the plan leaves the file that parsing those bytes gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "ini/gbk_bytes.h"
#include "ini/ini_file.h"
#include "ini/ini_rules.h"
#include "platform/platform.h"

namespace {

using yx::IniFile;
using Name = std::pair<std::string, std::string>;  // folded section and key

constexpr size_t kMaxChanges = 64;

std::vector<std::string_view> Fields(std::string_view bytes) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t stop = bytes.find('\0', start);
    if (stop == std::string_view::npos) stop = bytes.size();
    fields.push_back(bytes.substr(start, stop - start));
    start = stop + 1;
  }
  return fields;
}

// A name or value as the store writes it; nullopt where the store refuses it.
std::optional<std::string> Section(std::string_view bytes) {
  const std::string utf8 = yx::platform::GbkToUtf8(bytes);
  const std::string_view trimmed = yx::TrimName(utf8);
  if (!yx::IsWritableSection(trimmed)) return std::nullopt;
  return yx::platform::Utf8ToGbk(trimmed);
}
std::optional<std::string> Key(std::string_view bytes) {
  const std::string utf8 = yx::platform::GbkToUtf8(bytes);
  const std::string_view trimmed = yx::TrimName(utf8);
  if (!yx::IsWritableKey(trimmed)) return std::nullopt;
  return yx::platform::Utf8ToGbk(trimmed);
}
std::optional<std::string> Value(std::string_view bytes) {
  const std::string utf8 = yx::platform::GbkToUtf8(bytes);
  if (!yx::IsWritableValue(utf8)) return std::nullopt;
  return yx::platform::Utf8ToGbk(utf8);
}

// A file's lines as the format splits them: at CR LF, CR or LF.
struct Line {
  std::string_view text;
  std::string_view end;
};
std::vector<Line> Lines(std::string_view bytes) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t stop = bytes.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) {
      lines.push_back({bytes.substr(pos), {}});
      break;
    }
    size_t next = bytes.compare(stop, 2, "\r\n") == 0 ? stop + 2 : stop + 1;
    lines.push_back({bytes.substr(pos, stop - pos), bytes.substr(stop, next - stop)});
    pos = next;
  }
  return lines;
}

// What IniFile itself makes of one line: the folded name of a header, or the folded key of a
// key line (inside some section).
struct LineKind {
  std::optional<std::string> header;
  std::optional<std::string> key;
};
LineKind KindOf(std::string_view text) {
  LineKind kind;
  IniFile::Parse(std::string(text))->ForEachSection("k", [&](std::string_view name, auto) {
    kind.header = yx::gbk::FoldCase(name);
  });
  if (kind.header) return kind;
  IniFile::Parse("[s]\r\n" + std::string(text))->ForEachKey("s", [&](std::string_view key, auto) {
    kind.key = yx::gbk::FoldCase(key);
  });
  return kind;
}

// Each line with the folded name of the section it stands in (nullopt before the first header)
// and whether a change may have touched it.
struct PlacedLine {
  Line line;
  std::optional<std::string> section;
  bool header;
  bool changed;
};
std::vector<PlacedLine> Place(std::string_view bytes, const std::set<Name>& names) {
  std::set<std::string> sections;
  for (const Name& name : names) sections.insert(name.first);
  std::vector<PlacedLine> placed;
  std::optional<std::string> section;
  for (const Line& line : Lines(bytes)) {
    const LineKind kind = KindOf(line.text);
    if (kind.header) section = kind.header;
    const bool changed =
        section && (kind.header ? sections.count(*section) != 0
                                : kind.key && names.count({*section, *kind.key}) != 0);
    placed.push_back({line, section, kind.header.has_value(), changed});
  }
  return placed;
}

void CheckUntouchedLines(std::string_view before, std::string_view after,
                         const std::set<Name>& names) {
  std::vector<PlacedLine> kept;
  for (const PlacedLine& line : Place(before, names)) {
    // Headers of changed sections stay too; only their key lines may change.
    if (!line.changed || line.header) kept.push_back(line);
  }
  size_t next = 0;
  for (const PlacedLine& line : Place(after, names)) {
    if (next < kept.size()) {
      const PlacedLine& old = kept[next];
      if (line.line.text == old.line.text && line.section == old.section) {
        // Only the file's last line can be without a break.
        if (line.line.end == old.line.end || old.line.end.empty()) {
          ++next;
          continue;
        }
        // A CR break and an empty line ending in LF read as one CR LF break once the line
        // between them is deleted: the same bytes, one line less.
        if (old.line.end == "\r" && line.line.end == "\r\n" && next + 1 < kept.size() &&
            kept[next + 1].line.text.empty() && kept[next + 1].line.end == "\n") {
          next += 2;
          continue;
        }
      }
    }
    REQUIRE(line.changed);
  }
  REQUIRE(next == kept.size());
}

using Entries =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;
Entries EntriesOf(const IniFile& file) {
  Entries entries;
  file.ForEachSection("k", [&](std::string_view section, auto) {
    entries.emplace_back(std::string(section), std::vector<std::pair<std::string, std::string>>());
    file.ForEachKey(section, [&](std::string_view key, std::string_view value) {
      entries.back().second.emplace_back(std::string(key), std::string(value));
    });
  });
  return entries;
}

// The entries without their order: entries and sections written anew stand elsewhere.
Entries Sorted(Entries entries) {
  for (auto& section : entries) std::sort(section.second.begin(), section.second.end());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// How a key reads whose line holds this value after its "=".
std::string AsRead(const std::string& value) {
  const IniFile line = *IniFile::Parse("[s]\r\nk=" + value);
  return std::string(*line.Get("s", "k"));
}

// The bytes a plan leaves on disk: the whole file, or the old bytes patched and, from the
// tail's offset on, replaced.
std::string Written(std::string_view before, const yx::IniPlan& plan) {
  if (plan.rewrite) return plan.bytes;
  const uint64_t kept = plan.tail ? plan.tailOffset : before.size();
  REQUIRE(kept <= before.size() && (plan.tail || plan.bytes.empty()));
  std::string bytes(before.substr(0, kept));
  for (const yx::IniPlan::Patch& patch : plan.patches) {
    REQUIRE(patch.offset + patch.bytes.size() <= kept);
    bytes.replace(patch.offset, patch.bytes.size(), patch.bytes);
  }
  return bytes + plan.bytes;
}

bool Make(IniFile& file, const yx::IniChange& change) {
  return change.value ? file.Set(change.section, change.key, *change.value)
                      : file.Delete(change.section, change.key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view bytes = input.substr(0, split);
  const std::vector<std::string_view> fields = split == std::string_view::npos
                                                   ? std::vector<std::string_view>()
                                                   : Fields(input.substr(split + 1));

  std::optional<IniFile> parsed = IniFile::Parse(std::string(bytes));
  REQUIRE(parsed.has_value());
  const IniFile original = *parsed;
  REQUIRE(original.bytes() == bytes);

  std::vector<yx::IniChange> changes;
  size_t at = 0;
  while (changes.size() < kMaxChanges && at + 3 <= fields.size()) {
    const bool set = fields[at].empty() || fields[at].front() % 2 == 0;
    const std::optional<std::string> section = Section(fields[at + 1]);
    const std::optional<std::string> key = Key(fields[at + 2]);
    std::optional<std::string> value;
    if (set && at + 4 <= fields.size()) value = Value(fields[at + 3]);
    at += set ? 4 : 3;
    if (!section || !key || (set && !value)) continue;
    changes.push_back({*section, *key, value});
  }

  IniFile file = original;
  std::set<Name> names;
  std::map<Name, std::string> expected;  // keys whose last change was a set: how they read
  std::vector<yx::IniChange> batch;      // the first change of each key
  for (const yx::IniChange& change : changes) {
    const Name name{yx::gbk::FoldCase(change.section), yx::gbk::FoldCase(change.key)};
    if (names.insert(name).second) batch.push_back(change);
    Make(file, change);
    if (change.value) {
      const std::optional<std::string_view> read = file.Get(change.section, change.key);
      REQUIRE(read && *read == AsRead(*change.value));
      expected[name] = std::string(*read);
    } else {
      expected.erase(name);
    }
  }

  const std::string written = file.bytes();
  // A file larger than a tail may have lines made dead and entries written anew elsewhere;
  // only what it reads is checked then.
  const bool small = bytes.size() <= IniFile::kTailBytes;
  if (!names.empty() && small) CheckUntouchedLines(bytes, written, names);
  file.ForEachSection("k", [&](std::string_view section, auto) {
    file.ForEachKey(section, [&](std::string_view key, std::string_view value) {
      auto found = expected.find({yx::gbk::FoldCase(section), yx::gbk::FoldCase(key)});
      if (found != expected.end()) REQUIRE(value == found->second);
    });
  });
  std::optional<IniFile> again = IniFile::Parse(written);
  REQUIRE(again && EntriesOf(*again) == EntriesOf(file) && again->bytes() == written);

  IniFile oneByOne = original;
  for (const yx::IniChange& change : batch) Make(oneByOne, change);
  const yx::IniPlan plan = original.Plan(batch);
  const std::string planned = Written(bytes, plan);
  const yx::IniPlan whole = original.Plan(batch, true);
  if (small) {
    REQUIRE(planned == oneByOne.bytes());
    // A batch that changes nothing plans nothing, even when asked for the whole file.
    REQUIRE(whole.rewrite ? whole.bytes == planned
                          : whole.bytes.empty() && whole.patches.empty() && planned == bytes);
  } else {
    std::optional<IniFile> rewritten = IniFile::Parse(whole.rewrite ? whole.bytes : planned);
    std::optional<IniFile> patched = IniFile::Parse(planned);
    REQUIRE(rewritten && patched && Sorted(EntriesOf(*rewritten)) == Sorted(EntriesOf(*patched)));
    REQUIRE(Sorted(EntriesOf(*patched)) == Sorted(EntriesOf(oneByOne)));
  }
  IniFile applied = original;
  REQUIRE(applied.Apply(plan));
  REQUIRE(applied.bytes() == planned);
  std::optional<IniFile> reread = IniFile::Parse(planned);
  REQUIRE(reread && EntriesOf(*reread) == EntriesOf(applied));
  return 0;
}
