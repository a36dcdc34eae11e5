// The store against GetPrivateProfileStringA and WritePrivateProfileStringA: a file written
// by either is read the same by both, over a table of entries with GBK text, double-byte
// characters whose trail byte is "]", "[", "\", "|" or a letter, quotes, blanks, empty and
// long values and names in other letter case.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

constexpr char kAbsent[] = "<absent>";

struct Entry {
  std::string section;
  std::string key;
  std::string value;        // as written (UTF-8)
  std::string reading;      // as any reader returns it (UTF-8)
  std::string readSection;  // the names a reader asks with, in other letter case where
  std::string readKey;      // the entry tests that
  bool plain = true;        // Windows writes the line as key=value, byte for byte like the store
};

Entry Same(std::string section, std::string key, std::string value) {
  return Entry{section, key, value, value, section, key};
}

std::vector<Entry> Entries() {
  std::string longList = "|";
  while (longList.size() < 6000) longList += std::to_string(longList.size()) + "|";
  std::vector<Entry> entries = {
      Same("修为", "12", "5000"),
      Same("修仙ID", "OPENID_9f3A", "1"),
      Same("当前ID数", "当前ID数", "2"),
      Same("乚", "键乚", "右括号]"),
      Same("乕值", "乗", "反斜杠\\"),
      Same("乕值", "亅", "竖线|值亅|"),
      Same("丄", "k", "大A"),
      Same("乤", "k", "小a"),
      Same("s", "丄", "upper"),
      Same("s", "乤", "lower"),
      Same("宗门各项审核", "申请列表", "|1:青云|2:天剑宗|"),
      Same("s", "empty", ""),
      Same("s", "semicolon", ";not a comment"),
      Same("s", "hash", "#x=y"),
      Same("s", "long", longList),
      Entry{"Mixed", "CaseKey", "v", "v", "MIXED", "casekey"},
      Entry{"s", "quoted", "\"q\"", "q", "s", "quoted"},
      Entry{"s", "padded", "  p  ", "p", "s", "padded", false},
      Entry{"s", "emoji", "笑\xF0\x9F\x98\x80", "笑?", "s", "emoji"},
  };
  return entries;
}

std::string GbkOf(const std::string& utf8) { return platform::Utf8ToGbk(utf8); }

// GetPrivateProfileStringA, converted back to UTF-8.
std::string WindowsRead(const std::string& path, const std::string& section,
                        const std::string& key) {
  std::vector<char> buffer(1 << 17);
  DWORD length =
      GetPrivateProfileStringA(GbkOf(section).c_str(), GbkOf(key).c_str(), kAbsent, buffer.data(),
                               static_cast<DWORD>(buffer.size()), path.c_str());
  return platform::GbkToUtf8(std::string(buffer.data(), length));
}

bool WindowsWrite(const std::string& path, const std::string& section, const std::string& key,
                  const char* value) {
  return WritePrivateProfileStringA(GbkOf(section).c_str(), GbkOf(key).c_str(), value,
                                    path.c_str()) != 0;
}

class PrivateProfileCrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 936u) << "run with a Chinese locale (LC_ALL=zh_CN.UTF-8) so that the "
                                 "ANSI functions use GBK";
  }

  test::TempDir dir;
  IniStore store{dir.path()};
  std::vector<Entry> entries = Entries();
};

TEST_F(PrivateProfileCrossCheck, FilesWrittenByTheStoreReadTheSameThroughWindows) {
  {
    Store s = store.Open();
    for (const Entry& e : entries) ASSERT_TRUE(s.Write("store.ini", e.section, e.key, e.value));
    ASSERT_TRUE(s.Commit().ok);
  }
  const std::string path = dir.PathOf("store.ini");
  Store s = store.Open();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.section + " / " + e.key);
    EXPECT_EQ(WindowsRead(path, e.readSection, e.readKey), e.reading);
    EXPECT_EQ(s.Read("store.ini", e.readSection, e.readKey, kAbsent), e.reading);
  }
  EXPECT_EQ(WindowsRead(path, "s", "missing"), kAbsent);
  EXPECT_EQ(WindowsRead(path, "missing", "k"), kAbsent);
}

TEST_F(PrivateProfileCrossCheck, FilesWrittenByWindowsReadTheSameThroughTheStore) {
  const std::string path = dir.PathOf("windows.ini");
  for (const Entry& e : entries) {
    ASSERT_TRUE(WindowsWrite(path, e.section, e.key, GbkOf(e.value).c_str()));
  }
  Store s = store.Open();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.section + " / " + e.key);
    EXPECT_EQ(s.Read("windows.ini", e.readSection, e.readKey, kAbsent), e.reading);
    EXPECT_EQ(WindowsRead(path, e.readSection, e.readKey), e.reading);
  }
  EXPECT_EQ(s.Read("windows.ini", "s", "missing", kAbsent), kAbsent);
}

TEST_F(PrivateProfileCrossCheck, BothWriteTheSameBytes) {
  const std::string path = dir.PathOf("windows.ini");
  Store s = store.Open();
  for (const Entry& e : entries) {
    if (!e.plain) continue;
    ASSERT_TRUE(WindowsWrite(path, e.section, e.key, GbkOf(e.value).c_str()));
    ASSERT_TRUE(s.Write("store.ini", e.section, e.key, e.value));
  }
  // Rewrites of existing keys, one of them named in other letter case.
  ASSERT_TRUE(WindowsWrite(path, "修为", "12", "7500"));
  ASSERT_TRUE(s.Write("store.ini", "修为", "12", "7500"));
  ASSERT_TRUE(WindowsWrite(path, "MIXED", "CASEKEY", "w"));
  ASSERT_TRUE(s.Write("store.ini", "MIXED", "CASEKEY", "w"));
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("store.ini"), dir.ReadFile("windows.ini"));
}

TEST_F(PrivateProfileCrossCheck, DeletionsAgree) {
  const std::string path = dir.PathOf("windows.ini");
  Store s = store.Open();
  for (const Entry& e : entries) {
    if (!e.plain) continue;
    ASSERT_TRUE(WindowsWrite(path, e.section, e.key, GbkOf(e.value).c_str()));
    ASSERT_TRUE(s.Write("store.ini", e.section, e.key, e.value));
  }
  ASSERT_TRUE(s.Commit().ok);
  ASSERT_TRUE(WindowsWrite(path, "乕值", "乗", nullptr));
  ASSERT_TRUE(WindowsWrite(path, "s", "EMPTY", nullptr));
  s.DeleteKey("store.ini", "乕值", "乗");
  s.DeleteKey("store.ini", "s", "EMPTY");
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("store.ini"), dir.ReadFile("windows.ini"));
  EXPECT_EQ(s.Read("windows.ini", "乕值", "乗", kAbsent), kAbsent);
  EXPECT_EQ(WindowsRead(dir.PathOf("store.ini"), "乕值", "乗"), kAbsent);
  EXPECT_EQ(s.Read("windows.ini", "乕值", "亅"), "竖线|值亅|");
}

// Each later command reaches the file another way: a same-length value and a key or section
// added at the end are written into the file in place, a longer value and a deletion replace
// it whole. After every one the bytes equal what Windows writes, and Windows reads them back.
TEST_F(PrivateProfileCrossCheck, InPlaceAndWholeWritesAgreeWithWindows) {
  const std::string windows = dir.PathOf("windows.ini");
  const std::string ours = dir.PathOf("store.ini");
  {
    Store s = store.Open();
    for (const Entry& e : entries) {
      if (!e.plain) continue;
      ASSERT_TRUE(WindowsWrite(windows, e.section, e.key, GbkOf(e.value).c_str()));
      ASSERT_TRUE(s.Write("store.ini", e.section, e.key, e.value));
    }
    ASSERT_TRUE(s.Commit().ok);
  }
  struct Step {
    const char* name;
    std::string section, key;
    const char* value;  // nullptr: delete
  };
  const Step steps[] = {
      {"same length", "修为", "12", "9999"},
      {"a key at the end of the last section", "s", "new", "1"},
      {"a new section", "尾", "键", "值"},
      {"a longer value", "修为", "12", "123456"},
      {"a key inside the file", "乚", "又", "2"},
      {"a deletion", "s", "hash", nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::string gbk = step.value ? GbkOf(step.value) : std::string();
    ASSERT_TRUE(WindowsWrite(windows, step.section, step.key, step.value ? gbk.c_str() : nullptr));
    Store s = store.Open();
    if (step.value) {
      ASSERT_TRUE(s.Write("store.ini", step.section, step.key, step.value));
    } else {
      s.DeleteKey("store.ini", step.section, step.key);
    }
    ASSERT_TRUE(s.Commit().ok);
    EXPECT_EQ(dir.ReadFile("store.ini"), dir.ReadFile("windows.ini"));
    EXPECT_EQ(WindowsRead(ours, step.section, step.key), step.value ? step.value : kAbsent);
  }
}

}  // namespace
}  // namespace yx
