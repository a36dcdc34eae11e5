// Writing and deleting in the private-profile format: each case starts from given file bytes
// (or no file), applies writes and deletions through the store, commits, and compares the
// file's bytes. Lines a change does not touch must come back byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

using namespace std::string_literals;

// One step of a case, in the UTF-8 that the store takes. The fields are views that own nothing, so
// they need text that outlives the table, as string literals do.
struct Op {
  bool remove;  // DeleteKey instead of Write
  std::string_view section;
  std::string_view key;
  std::string_view value;
};
Op Put(std::string_view section, std::string_view key, std::string_view value) {
  return {false, section, key, value};
}
// The value stays empty and is not looked at, since a removal passes only the section and the key.
Op Del(std::string_view section, std::string_view key) { return {true, section, key, {}}; }

struct WriteCase {
  std::string_view name;
  // An empty string differs from nullopt: it puts a file of zero bytes in place before the store
  // opens.
  std::optional<std::string> before;  // nullopt: no file
  // Applied in order to one Store and saved by a single Commit, so a later step on the same key
  // wins: n=2, m=3, then N=4 leaves n=4 ahead of m=3.
  std::vector<Op> ops;
  std::optional<std::string> after;  // nullopt: still no file
  bool utf8 = false;                 // before/after are UTF-8 text to be stored as GBK
};

// Both the result of the build-up case and the start of a deletion case. It must stay defined
// above the table, which copies it while namespace-scope objects are initialized in order of
// definition.
const std::string kBuildUp =
    "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
    "[App3]\r\nkey5=string5\r\n";

// Expected bytes follow from what a write keeps: the line up to its '=' stays and the value goes
// in verbatim. So "new" over "  k = old  " gives "  k =new", while " same" over "k = same" gives
// the identical line. Text holding NULs needs the s suffix, or the string would end at the first
// NUL.
const WriteCase kWriteCases[] = {
    {"new file", std::nullopt, {Put("App", "key", "")}, "[App]\r\nkey=\r\n"},
    {"build-up from an empty file",
     "",
     {Put("App1", "key1", "string1"), Put("App1", "key2", "string2"),
      Put("App1", "key3", "string3"), Put("App2", "key4", "string4"),
      Put("App3", "key5", "string5")},
     kBuildUp},
    {"names trimmed, value verbatim",
     std::nullopt,
     {Put("   sec   ", "  key  ", " value ")},
     "[sec]\r\nkey= value \r\n"},
    {"quotes written as given", "", {Put("s", "k", " \"q\" ")}, "[s]\r\nk= \"q\" \r\n"},
    {"existing keys keep their places, new ones follow in order",
     "[SectionName]\r\nb=value\r\na=value\r\n",
     {Put("SectionName", "z", ""), Put("SectionName", "b", ""), Put("SectionName", "y", ""),
      Put("SectionName", "a", "")},
     "[SectionName]\r\nb=\r\na=\r\nz=\r\ny=\r\n"},
    {"an existing key keeps its spelling; a last line gains CR LF",
     "[SectionName]\r\nTestKey=TestValue",
     {Put("SECTIONNAME", "TESTKEY", "TestValue2")},
     "[SectionName]\r\nTestKey=TestValue2\r\n"},
    {"a rewritten line keeps everything up to its '='",
     "[a]\r\n  k = old  \r\nnext=1\r\n",
     {Put("a", "K", "new")},
     "[a]\r\n  k =new\r\nnext=1\r\n"},
    {"a new key goes after the last key line, before blank and comment lines",
     "[a]\r\nk=1\r\n\r\n; note\r\n[b]\r\nx=2\r\n",
     {Put("a", "n", "2")},
     "[a]\r\nk=1\r\nn=2\r\n\r\n; note\r\n[b]\r\nx=2\r\n"},
    {"new and rewritten keys in one command, before a trailing comment",
     "[a]\r\nk=1\r\n; note\r\n[b]\r\n",
     {Put("a", "n", "2"), Put("a", "m", "3"), Put("a", "N", "4"), Put("a", "k", "5")},
     "[a]\r\nk=5\r\nn=4\r\nm=3\r\n; note\r\n[b]\r\n"},
    {"a section without keys gets its first key under the header",
     "[a]\r\n; only a comment\r\nno equals\r\n[b]\r\n",
     {Put("a", "k", "v")},
     "[a]\r\nk=v\r\n; only a comment\r\nno equals\r\n[b]\r\n"},
    {"untouched lines keep lone LF and CR breaks",
     "[a]\n x=1\rk=old\n[b]\ny=2\n",
     {Put("a", "k", "new"), Put("b", "z", "3")},
     "[a]\n x=1\rk=new\n[b]\ny=2\nz=3\r\n"},
    {"a new section follows the last line, which gains CR LF",
     "[a]\r\nk=1",
     {Put("b", "x", "2")},
     "[a]\r\nk=1\r\n[b]\r\nx=2\r\n"},
    {"a new key after a last line without a break",
     "[a]\r\nk=1",
     {Put("a", "n", "2")},
     "[a]\r\nk=1\r\nn=2\r\n"},
    {"the first of duplicate sections and keys is written",
     "[d]\r\nk=1\r\nk=2\r\n[D]\r\nk=3\r\n",
     {Put("D", "K", "9")},
     "[d]\r\nk=9\r\nk=2\r\n[D]\r\nk=3\r\n"},
    {"bytes before the first header stay, NULs included",
     "Data \0 before \0 first \0 section"s,
     {Put("section1", "key1", "string1")},
     "Data \0 before \0 first \0 section\r\n[section1]\r\nkey1=string1\r\n"s},
    {"a UTF-8 byte-order mark alone stays in front",
     "\xEF\xBB\xBF",
     {Put("s", "k", "v")},
     "\xEF\xBB\xBF\r\n[s]\r\nk=v\r\n"},
    {"writing the value a key already has changes nothing",
     "[a]\r\nk = same\r\n",
     {Put("a", "k", " same")},
     "[a]\r\nk = same\r\n"},
    // Deletion removes the key's line and its break and nothing else.
    {"delete a middle key",
     "[s]\r\n1=a\r\n2=b\r\n3=c\r\n",
     {Del("s", "2")},
     "[s]\r\n1=a\r\n3=c\r\n"},
    {"delete keys until a bare header stays",
     kBuildUp,
     {Del("App1", "key2"), Del("App1", "key2"), Del("App1", "key1"), Del("App1", "key3")},
     "[App1]\r\n[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=string5\r\n"},
    {"delete a key that is not there", "[s]\r\n1=a\r\n", {Del("s", "2")}, "[s]\r\n1=a\r\n"},
    {"delete in a missing section leaves its empty header",
     "[s]\r\n1=a",
     {Del("t", "1")},
     "[s]\r\n1=a\r\n[t]\r\n"},
    {"delete in a missing file creates nothing", std::nullopt, {Del("s", "1")}, std::nullopt},
    {"delete a last line without a break", "[s]\r\na=1\r\nb=2", {Del("s", "B")}, "[s]\r\na=1\r\n"},
    {"delete in a file with LF breaks takes one line",
     "[s]\na=1\nb=2\nc=3\n",
     {Del("s", "b")},
     "[s]\na=1\nc=3\n"},
    {"delete after a write in the same command",
     std::nullopt,
     {Put("s", "a", "1"), Put("s", "b", "2"), Del("s", "a")},
     "[s]\r\nb=2\r\n"},
    // GBK: names with trail bytes "]" (乚) and letters (丄 81 41, 乤 81 61) stay whole.
    {"GBK names in a new file",
     std::nullopt,
     {Put("乚", "键乚", "值")},
     "[乚]\r\n键乚=值\r\n",
     true},
    {"GBK names found again, never split at a trail byte",
     "[乚]\r\n键乚=值\r\n",
     {Put("乚", "键乚", "新值"), Put("乚", "亅", "竖")},
     "[乚]\r\n键乚=新值\r\n亅=竖\r\n",
     true},
    {"a trail-byte letter is never case-folded",
     "[丄]\r\nk=大\r\n",
     {Put("乤", "k", "小")},
     "[丄]\r\nk=大\r\n[乤]\r\nk=小\r\n",
     true},
    {"a character GBK cannot hold is written as '?'",
     std::nullopt,
     {Put("s", "k", "笑\xF0\x9F\x98\x80")},
     "[s]\r\nk=笑?\r\n",
     true},
};

// Converts only the file text of a case, not its steps. Cases without the flag keep their bytes
// exactly, which the one with a bare byte-order mark relies on.
std::string Bytes(const std::string& text, bool utf8) {
  return utf8 ? platform::Utf8ToGbk(text) : text;
}

TEST(IniWriteTest, CaseTable) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, because they all use the name f.ini: a file left by one case
    // would break the next that expects none.
    test::TempDir dir;
    if (c.before) dir.WriteFile("f.ini", Bytes(*c.before, c.utf8));
    IniStore store(dir.path());
    Store s = store.Open();
    for (const Op& op : c.ops) {
      if (op.remove) {
        s.DeleteKey("f.ini", op.section, op.key);
      } else {
        // Write must report success even when the key already holds that value. Nothing is
        // expected of DeleteKey here, as some cases remove a key that is absent or already gone.
        EXPECT_TRUE(s.Write("f.ini", op.section, op.key, op.value));
      }
    }
    // Cases whose steps change nothing must commit successfully too. A failure here ends the whole
    // test, while a mismatch in the bytes below lets the remaining cases run.
    ASSERT_TRUE(s.Commit().ok);
    std::optional<std::string> after = dir.ReadFile("f.ini");
    if (c.after) {
      // A missing file reads as nullopt, which equals no string, so it fails here even where empty
      // text is expected.
      EXPECT_EQ(after, Bytes(*c.after, c.utf8));
    } else {
      EXPECT_EQ(after, std::nullopt);
    }
  }
}

// A pending value is read by the rules for file text, not handed back as written: "  text  " loses
// its outer blanks and "\"q\"" its quotes, both before the commit.
TEST(IniWriteTest, ReadsAfterWritesSeeWhatTheFileWillHold) {
  test::TempDir dir;
  IniStore store(dir.path());
  {
    Store s = store.Open();
    s.Write("f.ini", "s", "padded", "  text  ");
    s.Write("f.ini", "s", "quoted", "\"q\"");
    s.Write("f.ini", "s", "empty", "");
    EXPECT_EQ(s.Read("f.ini", "s", "padded"), "text");
    EXPECT_EQ(s.Read("f.ini", "s", "quoted"), "q");
    // The fallback tells a key with an empty value from an absent one; without it both would read
    // as empty.
    EXPECT_EQ(s.Read("f.ini", "s", "empty", "fallback"), "");
    ASSERT_TRUE(s.Commit().ok);
  }
  // Opened after the first Store has gone out of scope, so this is a separate command reading the
  // committed value. The answer must match the one given before the commit.
  Store again = store.Open();
  EXPECT_EQ(again.Read("f.ini", "s", "padded"), "text");
}

}  // namespace
}  // namespace yx
