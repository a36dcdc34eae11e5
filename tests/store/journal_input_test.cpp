// The journal is a file in the data folder, and whoever can write there can write records: a
// replay does a record only when every name it holds stays inside the folder's own tree (no
// "..", no absolute or drive path, no link on the way, no other file's temporary) and every
// write ends within the largest file the store reads and within what the records can have
// made of the file. A record that does not is dropped with
// one log line naming it; the records around it are done. Nothing outside the folder changes.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/journal.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

// A record writing `file` in place: its tail from `offset` on is `bytes`.
JournalRecord TailRecord(const std::string& file, uint64_t offset, const std::string& bytes) {
  JournalEntry entry;
  entry.file = file;
  entry.tail = IniPlan::Patch{offset, bytes};
  return {entry};
}

// The same as the store writes it now, telling what the tail overwrote.
JournalRecord TailRecordTelling(const std::string& file, uint64_t offset,
                                const std::string& bytes) {
  JournalRecord record = TailRecord(file, offset, bytes);
  record[0].carriesChanges = true;
  record[0].overwritten = {""};
  return record;
}

JournalRecord WholeRecord(const std::string& file, const std::string& temporary) {
  JournalEntry entry;
  entry.file = file;
  entry.kind = JournalEntry::Kind::kWhole;
  entry.temporary = temporary;
  return {entry};
}

struct Crafted {
  const char* name;
  JournalRecord record;
  const char* named;  // the name its log line holds
};

class JournalInputTest : public ::testing::TestWithParam<Crafted> {
 protected:
  void SetUp() override {
    outside.WriteFile("victim.txt", "[s]\r\nv=1\r\n");
    outside.WriteFile("victim.txt.yxtmp.1.1", "[s]\r\nv=2\r\n");
    data.WriteFile("a.ini", "[s]\r\nk=1\r\n");
    data.WriteFile("b.ini", "[s]\r\nk=1\r\n");
    // A folder of the data folder that is a link to the outside one.
    linked = data.MakeLink("out", outside.path());
  }

  test::TempDir outside;
  test::TempDir data;
  bool linked = false;
};

TEST_P(JournalInputTest, ACraftedRecordIsDroppedAndTheRestReplayed) {
  const Crafted& crafted = GetParam();
  if (!linked && std::string_view(crafted.named).starts_with("out/")) {
    GTEST_SKIP() << "no links here";
  }
  const std::map<std::string, std::string> before = outside.Files();
  const std::string journal = EncodeJournalHeader({}) +
                              EncodeJournalRecord(TailRecordTelling("a.ini", 10, "n=2\r\n")) +
                              EncodeJournalRecord(crafted.record) +
                              EncodeJournalRecord(TailRecordTelling("b.ini", 10, "n=3\r\n"));
  data.WriteFile("store.journal", journal);

  std::vector<std::string> log;
  IniStore store(data.path());
  store.SetLog([&log](const std::string& line) { log.push_back(line); });
  {
    Store s = store.Open();
    EXPECT_EQ(s.Read("a.ini", "s", "n"), "2");
    EXPECT_EQ(s.Read("b.ini", "s", "n"), "3");
  }
  EXPECT_EQ(outside.Files(), before) << "nothing outside the folder changed";
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(std::string("（") + crafted.named + "："), std::string::npos) << log[0];
  EXPECT_EQ(data.ReadFile("store.journal")->size(), kJournalHeaderBytes) << "emptied";
  EXPECT_FALSE(data.Exists("../victim.txt"));
}

const uint64_t kHuge = std::numeric_limits<uint64_t>::max() - 1;

INSTANTIATE_TEST_SUITE_P(
    EveryForm, JournalInputTest,
    ::testing::Values(
        Crafted{"Parent", TailRecord("../victim.txt", 0, "x"), "../victim.txt"},
        Crafted{"ParentDeeper", TailRecord("a/../../victim.txt", 0, "x"), "a/../../victim.txt"},
        Crafted{"Backslashes", TailRecord("..\\victim.txt", 0, "x"), "..\\victim.txt"},
        Crafted{"Absolute", TailRecord("/tmp/victim.txt", 0, "x"), "/tmp/victim.txt"},
        Crafted{"Drive", TailRecord("C:/victim.txt", 0, "x"), "C:/victim.txt"},
        Crafted{"TheJournal", TailRecord("store.journal", 0, "x"), "store.journal"},
        Crafted{"ThroughALink", TailRecord("out/victim.txt", 0, "x"), "out/victim.txt"},
        Crafted{"TemporaryOutside", WholeRecord("a.ini", "../victim.txt.yxtmp.1.1"),
                "../victim.txt.yxtmp.1.1"},
        Crafted{"TemporaryThroughALink", WholeRecord("out/victim.txt", "out/victim.txt.yxtmp.1.1"),
                "out/victim.txt"},
        Crafted{"AnotherFilesTemporary", WholeRecord("a.ini", "b.ini"), "b.ini"},
        Crafted{"HugeOffset", TailRecord("a.ini", uint64_t{1} << 40, "x"), "a.ini"},
        Crafted{"WrappingLength", TailRecord("a.ini", kHuge, "xyz"), "a.ini"},
        Crafted{"BeyondTheFile", TailRecordTelling("a.ini", 100000, "x"), "a.ini"}),
    [](const ::testing::TestParamInfo<Crafted>& info) { return std::string(info.param.name); });

// Another process's records are input too: a crafted record appended while this process runs
// is dropped the same way when this process takes it up.
TEST(JournalInputOthersTest, ARecordAppendedByAnotherIsCheckedToo) {
  test::TempDir outside;
  test::TempDir data;
  outside.WriteFile("victim.txt", "[s]\r\nv=1\r\n");
  outside.WriteFile("victim.txt.yxtmp.1.1", "[s]\r\nv=2\r\n");
  data.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  std::vector<std::string> log;
  IniStore store(data.path());
  store.SetLog([&log](const std::string& line) { log.push_back(line); });
  {
    Store s = store.Open();
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "2"));
    ASSERT_TRUE(s.Commit().ok);
  }
  const std::string crafted =
      EncodeJournalRecord(WholeRecord("../victim.txt", "../victim.txt.yxtmp.1.1"));
  ASSERT_TRUE(platform::AppendDurably(data.PathOf("store.journal"), crafted));
  EXPECT_EQ(Store(store.Open()).Read("a.ini", "s", "k"), "2");
  ASSERT_TRUE(store.Checkpoint());
  EXPECT_EQ(outside.ReadFile("victim.txt"), "[s]\r\nv=1\r\n");
  EXPECT_TRUE(outside.Exists("victim.txt.yxtmp.1.1"));
  EXPECT_EQ(log.size(), 1u) << "told once, though met by the command and the checkpoint";
}

// The start-up removes what interrupted writes left (temporaries), in the folder and its
// sub-folders, but never through a link.
TEST(JournalInputOthersTest, TheStartUpsSweepOfTemporariesNeverFollowsALink) {
  test::TempDir outside;
  test::TempDir data;
  outside.WriteFile("x.ini.yxtmp.1.1", "kept");
  data.WriteFile("a.ini.yxtmp.1.1", "left by a crash");
  if (!data.MakeLink("out", outside.path())) GTEST_SKIP() << "no links here";
  IniStore store(data.path());
  Store(store.Open()).Read("a.ini", "s", "k");
  EXPECT_FALSE(data.Exists("a.ini.yxtmp.1.1"));
  EXPECT_TRUE(outside.Exists("x.ini.yxtmp.1.1"));
}

}  // namespace
}  // namespace yx
