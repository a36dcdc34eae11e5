// Reading the private-profile format: one fixture file per rule (tests/data), each looked up
// through the store as handlers do, with UTF-8 names and values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

constexpr std::string_view kAbsent = "<absent>";  // the fallback, so absence is visible

struct ReadCase {
  std::string_view fixture;
  std::string_view section;
  std::string_view key;
  std::string_view expected;  // kAbsent when the key must not be found
};

const ReadCase kReadCases[] = {
    // Lines end at CR LF, a lone CR or a lone LF; names match without regard to ASCII case;
    // one outer pair of quotes goes; a line without "=" is no key.
    {"line_ends_crlf.ini", "section1", "name1", "val1"},
    {"line_ends_crlf.ini", "section1", "NaMe1", "val1"},
    {"line_ends_crlf.ini", "SECTION1", "name1", "val1"},
    {"line_ends_crlf.ini", "section1", "name2", "val2"},
    {"line_ends_crlf.ini", "section1", "name3", kAbsent},
    {"line_ends_crlf.ini", "section1", "name4", "a"},
    {"line_ends_crlf.ini", "section1", "notakey", kAbsent},
    {"line_ends_crlf.ini", "notasection", "name1", kAbsent},
    {"line_ends_crlf.ini", "section2", "name1", kAbsent},
    {"line_ends_cr.ini", "section1", "name1", "val1"},
    {"line_ends_cr.ini", "section1", "name2", "val2"},
    {"line_ends_cr.ini", "section1", "name4", "a"},
    {"line_ends_cr.ini", "section1", "name3", kAbsent},
    {"line_ends_lf.ini", "section1", "name1", "val1"},
    {"line_ends_lf.ini", "section1", "name4", "a"},
    {"line_ends_lf.ini", "section2", "name1", kAbsent},
    // Blanks around the value go first, then one matching pair of quotes; blanks inside stay.
    {"quotes.ini", "q", "dq", "   TestValue   "},
    {"quotes.ini", "q", "sq", "   TestValue   "},
    {"quotes.ini", "q", "nested", "'x'"},
    {"quotes.ini", "q", "mismatched", "\"   TestValue   '"},
    {"quotes.ini", "q", "mixed", "'\"x'\""},
    {"quotes.ini", "q", "single", "\""},
    {"quotes.ini", "q", "empty", ""},
    // Header names and keys are trimmed of spaces, tabs and vertical tabs; so are the names
    // asked for.
    {"blanks.ini", "spaced", "key", "value"},
    {"blanks.ini", "   spaced", "key", "value"},
    {"blanks.ini", "spaced  ", " \t key", "value"},
    {"blanks.ini", "tabbed", "k", "tab"},
    // ";" first on a line makes a comment, wherever the line's blanks end; elsewhere it and
    // "#" are ordinary characters.
    {"comments.ini", "s", ";hidden", kAbsent},
    {"comments.ini", "s", "hidden", kAbsent},
    {"comments.ini", "s", ";indented", kAbsent},
    {"comments.ini", "s", "key ;x", "3"},
    {"comments.ini", "s", "#hash", "4"},
    {"comments.ini", "s", "k", ";not a comment"},
    // A UTF-8 byte-order mark is no header: the first line's section cannot be reached.
    {"utf8_bom.ini", "SectionName", "TestKey", kAbsent},
    {"utf8_bom.ini", "SectionName2", "TestKey2", "TestValue2"},
    // The first section with a name and the first matching key in it win.
    {"duplicates.ini", "dup", "k", "first"},
    {"duplicates.ini", "DUP", "K", "first"},
    {"duplicates.ini", "dup", "other", kAbsent},
    // Lines before the first header belong to no section.
    {"before_first_header.ini", "s", "key", "after"},
    // A header's name ends at its first "]"; text after it is ignored, key lines included.
    {"header_tail.ini", "sec", "k", "v"},
    {"header_tail.ini", "a", "b", kAbsent},
    {"header_tail.ini", "a", "d", "e"},
    // A key present with an empty value reads empty, not as the fallback.
    {"empty_values.ini", "s", "empty", ""},
    {"empty_values.ini", "s", "blank", ""},
    {"empty_values.ini", "s", "quoted", ""},
    {"empty_values.ini", "s", "no_equals", kAbsent},
    // Double-byte characters are whole: trail bytes "]" (乚), "[" (乕), "\" (乗), "|" (亅) and
    // letters (丄 = 81 41, 乤 = 81 61) are never taken apart or case-folded.
    {"gbk_trail_bytes.ini", "乚", "键乚", "右括号"},
    {"gbk_trail_bytes.ini", "乕值", "乗", "反斜杠"},
    {"gbk_trail_bytes.ini", "乕值", "亅", "竖线|值亅"},
    {"gbk_trail_bytes.ini", "丄", "k", "大A"},
    {"gbk_trail_bytes.ini", "乤", "k", "小a"},
    {"gbk_trail_bytes.ini", "s", "丄", "upper"},
    {"gbk_trail_bytes.ini", "s", "乤", "lower"},
    {"letter_case.ini", "SECTIONNAME", "testkey", "TestValue"},
};

TEST(IniReadTest, FixtureTable) {
  test::TempDir dir;
  IniStore store(dir.path());
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(std::string(c.fixture) + " [" + std::string(c.section) + "] " +
                 std::string(c.key));
    dir.CopyFixture(c.fixture, c.fixture);
    Store s = store.Open();
    EXPECT_EQ(s.Read(c.fixture, c.section, c.key, kAbsent), c.expected);
    EXPECT_EQ(s.Has(c.fixture, c.section, c.key), c.expected != kAbsent);
  }
}

TEST(IniReadTest, EmptyNamesReadEmptyEvenWithAFallback) {
  test::TempDir dir;
  dir.CopyFixture("line_ends_crlf.ini", "f.ini");
  IniStore store(dir.path());
  Store s = store.Open();
  // Leading characters with codes up to 32 are dropped before the emptiness test.
  for (std::string_view key : {"", " ", "\t\r\n", "\x01\x1f "}) {
    EXPECT_EQ(s.Read("f.ini", "section1", key, "default"), "");
    EXPECT_EQ(s.Read("f.ini", key, "name1", "default"), "");
    EXPECT_EQ(s.Read(key, "section1", "name1", "default"), "");
    EXPECT_FALSE(s.Has("f.ini", "section1", key));
  }
  const std::string file = std::string(" \x01") + "f.ini";
  const std::string key = std::string("\x1f") + "name1";
  EXPECT_EQ(s.Read(file, "\tsection1", key, "default"), "val1");
}

TEST(IniReadTest, MissingFileSectionOrKeyGivesTheFallbackOrEmpty) {
  test::TempDir dir;
  IniStore store(dir.path());
  Store s = store.Open();
  EXPECT_EQ(s.Read("玩家修为.ini", "修为", "1"), "");
  EXPECT_EQ(s.ReadInt64("玩家修为.ini", "修为", "1"), 0);
  EXPECT_EQ(s.Read("修仙设置/获得修为.ini", "获得修为", "下限", "2500"), "2500");
  EXPECT_FALSE(s.FileExists("玩家修为.ini"));
}

TEST(IniReadTest, LongValuesAreNeverCut) {
  test::TempDir dir;
  std::string list = "|";
  while (list.size() < 70000) list += std::to_string(list.size()) + "|";
  dir.WriteFile("long.ini", "[s]\r\nlist=" + list + "\r\n");
  IniStore store(dir.path());
  Store s = store.Open();
  EXPECT_EQ(s.Read("long.ini", "s", "list"), list);
}

}  // namespace
}  // namespace yx
