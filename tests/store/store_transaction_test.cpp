// The store as commands use it: one transaction per command under the folder's lock, reads
// that see the command's own writes, commits that replace whole files, say when they failed
// and then leave every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "store/journal.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

// Every test gets a new fixture, so each starts with its own folder and its own store.
// IniStore::Open hands out one Store at a time, and that Store must end before the same thread
// opens another. That is why many tests put a Store in an inner block.
class StoreTransactionTest : public ::testing::Test {
 protected:
  // Names of the files in the data folder, to see that no temporary is left behind.
  // The names in the folder but the journal's, which every command opens to lock it.
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(test::Utf8Path(dir.path()))) {
      // The name comes out as char8_t and is copied byte by byte, so Chinese names compare as
      // UTF-8 whatever the system's code page.
      std::u8string name = entry.path().filename().u8string();
      if (std::string(name.begin(), name.end()) == kJournalFileName) continue;
      names.emplace_back(name.begin(), name.end());
    }
    // A directory iterator gives no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The folder must stay declared before the store: members are built in this order, and the
  // store's initializer reads dir.path().
  test::TempDir dir;
  IniStore store{dir.path()};
};

TEST_F(StoreTransactionTest, ReadsSeeTheTransactionsOwnWritesBeforeCommit) {
  Store s = store.Open();
  EXPECT_TRUE(s.Write("玩家修为.ini", "修为", "12", "5000"));
  EXPECT_EQ(s.Read("玩家修为.ini", "修为", "12"), "5000");
  EXPECT_EQ(s.ReadInt64("玩家修为.ini", "修为", "12"), 5000);
  EXPECT_TRUE(s.FileExists("玩家修为.ini"));
  // The Store already reports the file while the disk does not have it, so the write has so far
  // stayed inside the transaction.
  EXPECT_FALSE(dir.Exists("玩家修为.ini"));
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("玩家修为.ini"), platform::Utf8ToGbk("[修为]\r\n12=5000\r\n"));
  // The Store goes on under the same lock after a commit.
  EXPECT_TRUE(s.Write("玩家修为.ini", "修为", "12", "6000"));
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("玩家修为.ini"), platform::Utf8ToGbk("[修为]\r\n12=6000\r\n"));
}

TEST_F(StoreTransactionTest, AStoreEndedWithoutCommitWritesNothing) {
  {
    // The block ends this Store without a commit and frees the folder, otherwise the Open below
    // would throw.
    Store s = store.Open();
    s.Write("a.ini", "s", "k", "v");
  }
  EXPECT_FALSE(dir.Exists("a.ini"));
  Store s = store.Open();
  EXPECT_EQ(s.Read("a.ini", "s", "k", "none"), "none");
}

TEST_F(StoreTransactionTest, FilesInFoldersUseSlashOrBackslash) {
  // The folder has to exist beforehand, because a commit does not create a missing one.
  dir.MakeDirectory("修仙设置");
  Store s = store.Open();
  EXPECT_TRUE(s.Write("修仙设置/获得修为.ini", "获得修为", "下限", "100"));
  EXPECT_EQ(s.Read("修仙设置\\获得修为.ini", "获得修为", "下限"), "100");
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_TRUE(dir.Exists("修仙设置/获得修为.ini"));
  // PathOf turns the backslash into a slash and appends to the folder path, which already ends in
  // a separator.
  EXPECT_EQ(s.PathOf("修仙设置\\获得修为.ini"), dir.path() + "修仙设置/获得修为.ini");
}

TEST_F(StoreTransactionTest, WritesThatWouldBreakTheFormatAreRefused) {
  const std::string before = "[s]\r\nk=old\r\n";
  dir.WriteFile("f.ini", before);
  Store s = store.Open();
  for (std::string_view value : {"a\r\nb", "a\nb", "a\rb", "a\0b"}) {
    // A string_view made from "a\0b" stops at the zero byte with length 1. Taking three characters
    // from data() brings the zero back; "a\r\nb" is cut to "a\r\n", which still holds the line
    // break.
    EXPECT_FALSE(s.Write("f.ini", "s", "k", std::string_view(value.data(), 3)));
  }
  struct RefusedName {
    std::string_view file, section, key;
  };
  // Each row breaks one rule. A key with "=" would split in the wrong place, one starting with "["
  // or ";" (even after blanks) would read as a header or a comment, and a file name must stay a
  // plain relative path inside the folder.
  const RefusedName names[] = {
      {"f.ini", "s", "k=x"},
      {"f.ini", "s", "[k"},
      {"f.ini", "s", ";k"},
      {"f.ini", "s", "  ;k"},
      {"f.ini", "s", "k\n"},
      {"f.ini", "s", ""},
      {"f.ini", "s", " \t"},
      {"f.ini", "s]", "k"},
      {"f.ini", "a\r\n[s", "k"},
      {"f.ini", "", "k"},
      {"", "s", "k"},
      {"../f.ini", "s", "k"},
      {"/tmp/f.ini", "s", "k"},
      {"C:/f.ini", "s", "k"},
      {"a//f.ini", "s", "k"},
      {"a/./f.ini", "s", "k"},
      {"修仙设置/../../f.ini", "s", "k"},
  };
  for (const RefusedName& c : names) {
    SCOPED_TRACE(std::string(c.file) + "|" + std::string(c.section) + "|" + std::string(c.key));
    EXPECT_FALSE(s.Write(c.file, c.section, c.key, "v"));
    EXPECT_FALSE(s.WriteNumber(c.file, c.section, c.key, 1));
    // The deletion returns nothing that is checked here; the unchanged bytes after the commit show
    // that it did nothing.
    s.DeleteKey(c.file, c.section, c.key);
  }
  EXPECT_EQ(s.Read("f.ini", "s", "k"), "old");
  // A refused write does not spoil the transaction: the commit still succeeds. A file that cannot
  // be read makes it fail instead.
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("f.ini"), before);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"f.ini"});
}

TEST_F(StoreTransactionTest, NamesThatLookOddButKeepTheFormatAreWritten) {
  Store s = store.Open();
  EXPECT_TRUE(s.Write("f.ini", "[s", "k]", "=v;|]"));
  EXPECT_TRUE(s.Write("f.ini", "s", "#k", "\"x"));
  EXPECT_EQ(s.Read("f.ini", "[s", "k]"), "=v;|]");
  ASSERT_TRUE(s.Commit().ok);
  // Only the first "=" separates key from value, so key "k]" with value "=v;|]" becomes "k]==v;|]"
  // and reads back whole. Section "[s" gives the header "[[s]".
  EXPECT_EQ(dir.ReadFile("f.ini"), "[[s]\r\nk]==v;|]\r\n[s]\r\n#k=\"x\r\n");
}

TEST_F(StoreTransactionTest, AFailedCommitLeavesEveryFileAsItWas) {
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  dir.WriteFile("b.ini", "[s]\r\nk=1\r\n");
  // The hook returns false for the file whose write is to fail. a.ini and c.ini are allowed, so
  // the test shows that one failure also holds back the files that could have been written.
  store.SetWriteFault([](const std::string& file) { return file != "b.ini"; });
  {
    Store s = store.Open();
    s.Write("a.ini", "s", "k", "2");
    s.Write("b.ini", "s", "k", "2");
    s.Write("c.ini", "s", "k", "2");
    CommitResult result = s.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "b.ini");
  }
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=1\r\n");
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\nk=1\r\n");
  // c.ini did not exist before, so it must not exist now, and no temporary file may remain.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"a.ini", "b.ini"}));

  // The failed transaction's values are gone, and writing works again without the fault.
  store.SetWriteFault(nullptr);
  Store s = store.Open();
  EXPECT_EQ(s.Read("a.ini", "s", "k"), "1");
  s.Write("a.ini", "s", "k", "3");
  EXPECT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=3\r\n");
}

TEST_F(StoreTransactionTest, AWriteIntoAMissingFolderFailsAtCommit) {
  Store s = store.Open();
  // The write succeeds because it only changes the transaction; the missing folder is first
  // noticed when the commit goes to disk.
  EXPECT_TRUE(s.Write("修仙宗门/宗门信息.ini", "1", "宗门名称", "青云"));
  CommitResult result = s.Commit();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.failedFile, "修仙宗门/宗门信息.ini");
  EXPECT_FALSE(dir.Exists("修仙宗门"));
}

// A file that exists but cannot be read (here a folder in its place; on Windows a file another
// program holds open) reads empty and refuses writes, so a command touching it cannot be saved.
TEST_F(StoreTransactionTest, AnUnreadableFileBlocksTheCommandsChanges) {
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  dir.MakeDirectory("held.ini");
  struct Case {
    const char* name;
    void (*change)(Store& s);
  };
  // The lambdas capture nothing, so they convert to plain function pointers. In the last case
  // a.ini would receive "2", a default that stands in for a value nobody could read, so the commit
  // has to fail although held.ini itself is never written.
  const Case cases[] = {
      {"write to it", [](Store& s) { s.Write("held.ini", "s", "k", "2"); }},
      {"add to it", [](Store& s) { s.AddNumber("held.ini", "s", "k", 5); }},
      {"delete in it", [](Store& s) { s.DeleteKey("held.ini", "s", "k"); }},
      {"read it, write elsewhere",
       [](Store& s) { s.Write("a.ini", "s", "k", s.Read("held.ini", "s", "k", "2")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store s = store.Open();
    c.change(s);
    CommitResult result = s.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "held.ini");
    EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=1\r\n");
  }
  // Only looking at it changes nothing, so there is nothing that could fail to be saved.
  Store s = store.Open();
  EXPECT_EQ(s.Read("held.ini", "s", "k", "none"), "none");
  EXPECT_TRUE(s.Commit().ok);
}

TEST_F(StoreTransactionTest, EnsureDirectoryCreatesParentsAtOnce) {
  Store s = store.Open();
  // Unlike a write, this reaches the disk without a commit.
  EXPECT_TRUE(s.EnsureDirectory("修仙宗门/a/b"));
  EXPECT_TRUE(dir.Exists("修仙宗门/a/b"));
  EXPECT_TRUE(s.EnsureDirectory("修仙好友\\"));
  // The folder exists by now, so this also shows that a repeated call succeeds.
  EXPECT_TRUE(s.EnsureDirectory("修仙好友/"));
  EXPECT_TRUE(dir.Exists("修仙好友"));
  EXPECT_TRUE(s.EnsureDirectory(""));
  EXPECT_FALSE(s.EnsureDirectory("../escape"));
}

TEST_F(StoreTransactionTest, AnEditByHandIsSeenByTheNextCommand) {
  dir.WriteFile("f.ini", "[s]\r\nk=1\r\n");
  {
    Store s = store.Open();
    EXPECT_EQ(s.Read("f.ini", "s", "k"), "1");
  }
  dir.WriteFile("f.ini", "[s]\r\nk=22\r\n");  // in place, another size
  {
    Store s = store.Open();
    EXPECT_EQ(s.Read("f.ini", "s", "k"), "22");
  }
  // Same size, replaced by a new file as editors save.
  dir.WriteFile("new.tmp", "[s]\r\nk=33\r\n");
  // "k=22" and "k=33" have the same length, so a check of the file size alone would miss this
  // change.
  std::filesystem::rename(test::Utf8Path(dir.PathOf("new.tmp")),
                          test::Utf8Path(dir.PathOf("f.ini")));
  {
    Store s = store.Open();
    EXPECT_EQ(s.Read("f.ini", "s", "k"), "33");
  }
  std::filesystem::remove(test::Utf8Path(dir.PathOf("f.ini")));
  Store s = store.Open();
  // Contents remembered from earlier commands must not outlive the deleted file.
  EXPECT_EQ(s.Read("f.ini", "s", "k", "gone"), "gone");
  EXPECT_FALSE(s.FileExists("f.ini"));
}

TEST_F(StoreTransactionTest, CommandsNeverInterleave) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this] {
      for (int i = 0; i < kRounds; ++i) {
        // Each thread gets the same IniStore for this folder. The Store lives until the end of the
        // round, so read, add and commit happen under one hold of the lock.
        Store s = IniStore::For(dir.path()).Open();
        int64_t count = s.ReadInt64("count.ini", "c", "c");
        s.WriteNumber("count.ini", "c", "c", static_cast<double>(count) + 1);
        s.Commit();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  Store s = IniStore::For(dir.path()).Open();
  // 4 threads with 50 rounds make 200. If two rounds overlapped, both would read the same count
  // and one addition would be lost. The first round relies on a missing value reading as 0.
  EXPECT_EQ(s.ReadInt64("count.ini", "c", "c"), kThreads * kRounds);
}

TEST_F(StoreTransactionTest, OneStorePerFolder) {
  // Comparing addresses proves that it is one object, not two equal ones. An extra or a missing
  // slash at the end must not lead to a second store for the folder.
  EXPECT_EQ(&IniStore::For(dir.path()), &IniStore::For(dir.path() + "/"));
  EXPECT_EQ(IniStore::For(dir.path()).folder(), dir.path());
  std::string trimmed = dir.path().substr(0, dir.path().size() - 1);
  EXPECT_EQ(&IniStore::For(dir.path()), &IniStore::For(trimmed));
}

TEST_F(StoreTransactionTest, ASecondStoreOnTheSameThreadIsAnErrorNotAHang) {
  Store s = store.Open();
  // Waiting here would never end, since the thread would be waiting for a lock it holds itself.
  EXPECT_THROW(store.Open(), std::logic_error);
  Store moved = std::move(s);
  // The hold on the folder moves along with the Store, so moving from s does not free it.
  EXPECT_THROW(store.Open(), std::logic_error);
}

TEST_F(StoreTransactionTest, TimeComesFromTheReplaceableClock) {
  // Seconds count from 08:00 local time on 1970-1-1, so 08:00:10.250 is second 10 and the
  // milliseconds are dropped. The test keeps its own pointer to move the clock later.
  auto clock = std::make_shared<ManualClock>(LocalDateTime{1970, 1, 1, 8, 0, 10, 250});
  store.SetClock(clock);
  {
    Store s = store.Open();
    EXPECT_EQ(s.UnixTimeText(), "10");
    EXPECT_EQ(s.UnixTime(), 10);
    EXPECT_EQ(s.DayKey(), "1970-1-1");
  }
  clock->Set(LocalDateTime{2024, 10, 7, 23, 59, 59, 0});
  Store s = store.Open();
  EXPECT_EQ(s.DayKey(), "2024-10-7");
  EXPECT_EQ(s.UnixTimeText().size(), 10u);
  clock->AdvanceSeconds(1);
  // The open Store asks the clock at each call: one second after 23:59:59 the day changes within
  // the same transaction.
  EXPECT_EQ(s.DayKey(), "2024-10-8");
  EXPECT_EQ(s.Now(), (LocalDateTime{2024, 10, 8, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace yx
