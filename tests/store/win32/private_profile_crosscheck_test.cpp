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

// One change made both ways: by Windows to `windows`, and by a transaction of `store` to its
// store.ini.
struct Step {
  const char* name;
  std::string section, key;
  const char* value;  // nullptr: delete
};

void MakeBoth(IniStore& store, const std::string& windows, const Step& step) {
  const std::string gbk = step.value ? GbkOf(step.value) : std::string();
  ASSERT_TRUE(WindowsWrite(windows, step.section, step.key, step.value ? gbk.c_str() : nullptr));
  Store s = store.Open();
  if (step.value) {
    ASSERT_TRUE(s.Write("store.ini", step.section, step.key, step.value));
  } else {
    s.DeleteKey("store.ini", step.section, step.key);
  }
  ASSERT_TRUE(s.Commit().ok);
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
    ASSERT_NO_FATAL_FAILURE(MakeBoth(store, windows, step));
    EXPECT_EQ(dir.ReadFile("store.ini"), dir.ReadFile("windows.ini"));
    EXPECT_EQ(WindowsRead(ours, step.section, step.key), step.value ? step.value : kAbsent);
  }
}

// A file too large to rewrite for one change, with a large property-layout section first and
// small player-layout sections after it: the store writes each change in place (padded values,
// dead lines, entries and sections written anew at the end), Windows rewrites its own copy
// whole. After every change both files read the same through Windows, and so they do after
// Windows itself adds a key to each.
TEST_F(PrivateProfileCrossCheck, ChangesInPlaceReadLikeWindowsWholeWrites) {
  std::string text = "[修为]\r\n";
  for (int id = 1; text.size() <= (size_t{96} << 10); ++id) {
    text += std::to_string(id) + "=" + std::to_string(id * 7) + "\r\n";
  }
  for (int id = 1; id <= 200; ++id) {
    text += "[" + std::to_string(id) + "]\r\n已选择=真\r\n修炼方向=正常练气\r\n";
  }
  const std::string windows = dir.PathOf("windows.ini");
  const std::string ours = dir.PathOf("store.ini");
  dir.WriteFile("windows.ini", GbkOf(text));
  dir.WriteFile("store.ini", GbkOf(text));
  const Step steps[] = {
      {"same length, first section", "修为", "3", "99"},
      {"longer, first section", "修为", "5", "123456789"},
      {"shorter, first section", "修为", "1000", "1"},
      {"new key, first section", "修为", "新", "1"},
      {"deletion, first section", "修为", "7", nullptr},
      {"longer again, a moved entry", "修为", "5", "1234567890123456789"},
      {"longer, player section", "20", "修炼方向", "无限练气之路"},
      {"new key, player section", "21", "闭关", "真"},
      {"deletion, player section", "22", "已选择", nullptr},
      {"shorter, player section", "23", "修炼方向", "无"},
      {"longer, last section", "200", "修炼方向", "无限练气之路"},
  };
  const std::vector<std::pair<std::string, std::string>> probes = {
      {"修为", "1"},       {"修为", "3"},       {"修为", "5"},    {"修为", "7"},
      {"修为", "1000"},    {"修为", "新"},      {"修为", "2"},    {"20", "修炼方向"},
      {"20", "已选择"},    {"21", "闭关"},      {"22", "已选择"}, {"23", "修炼方向"},
      {"200", "修炼方向"}, {"199", "修炼方向"}, {"尾", "k"},
  };
  auto expectSameReads = [&] {
    for (const auto& [section, key] : probes) {
      EXPECT_EQ(WindowsRead(ours, section, key), WindowsRead(windows, section, key))
          << section << " / " << key;
    }
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_NO_FATAL_FAILURE(MakeBoth(store, windows, step));
    EXPECT_EQ(store.Open().Read("store.ini", step.section, step.key, kAbsent),
              step.value ? step.value : kAbsent);
    expectSameReads();
  }
  // Windows adds keys to the files the store wrote: they read as in Windows' own file.
  for (const char* section : {"修为", "20", "200", "尾"}) {
    ASSERT_TRUE(WindowsWrite(windows, section, "k", "added"));
    ASSERT_TRUE(WindowsWrite(ours, section, "k", "added"));
  }
  expectSameReads();
  Store s = store.Open();
  for (const auto& [section, key] : probes) {
    EXPECT_EQ(s.Read("store.ini", section, key, kAbsent), WindowsRead(windows, section, key))
        << section << " / " << key;
  }
}

}  // namespace
}  // namespace yx
