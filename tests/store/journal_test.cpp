// The redo journal: records that read back as written and nothing else, a replay after a
// crash that makes every file agree with every saved command (twice as well as once, on top of
// hand edits, never a torn record), changes that reach a file in place only when its lines
// keep their lengths, and a command that stands once its record is saved.
#include "store/journal.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ini/ini_file.h"
#include "platform/platform.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

const std::string kJournal(kJournalFileName);

struct Crash : std::runtime_error {
  Crash() : std::runtime_error("stopped") {}
};

// Stops the store at the first step named `step`, as a crash there would.
void CrashAt(IniStore& store, std::string_view step) {
  store.SetStepHook([step = std::string(step)](std::string_view name, const std::string&) {
    if (name == step) throw Crash();
    return true;
  });
}

// Commits the writes, stopped by a crash right after the journal's sync: the record is saved,
// no INI file has taken it yet.
void CommitAndCrashAfterSync(IniStore& store,
                             const std::map<std::string, std::string>& valuesOfKeyK) {
  CrashAt(store, "synced");
  Store s = store.Open();
  for (const auto& [file, value] : valuesOfKeyK) ASSERT_TRUE(s.Write(file, "s", "k", value));
  EXPECT_THROW(s.Commit(), Crash);
}

// Emptied at a checkpoint: the header alone is left.
bool JournalIsEmpty(const test::TempDir& dir) {
  return dir.ReadFile(kJournal).value_or("").size() == kJournalHeaderBytes;
}

std::map<std::string, std::string> WithoutJournal(std::map<std::string, std::string> files) {
  files.erase(kJournal);
  return files;
}

TEST(JournalRecordTest, RecordsReadBackAndAnythingElseEndsTheJournal) {
  using Kind = JournalEntry::Kind;
  const JournalRecord first = {
      {"玩家灵石.ini",
       Kind::kInPlace,
       {{7, "12"}, {30, std::string("v\0w", 3)}},
       std::nullopt,
       "",
       false,
       {},
       {}},
      {"修仙宗门/宗门信息.ini",
       Kind::kWhole,
       {},
       std::nullopt,
       "修仙宗门/宗门信息.ini.yxtmp.1.0",
       false,
       {},
       {}},
  };
  const JournalRecord second = {
      {"a.ini", Kind::kInPlace, {}, IniPlan::Patch{5, "k=\r\n"}, "", false, {}, {}},
      {"b.ini", Kind::kBase, {}, std::nullopt, "", false, {}, {}},
      {"c.ini",
       Kind::kInPlace,
       {{3, "9"}},
       IniPlan::Patch{8, "n=1\r\n"},
       "",
       true,
       {"8", "m=2\r\n"},
       {{"s", "k", "9"}, {"s", "m", std::nullopt}, {"s", "n", "1"}}}};
  const std::string header = EncodeJournalHeader({3, 4096});
  const std::string one = header + EncodeJournalRecord(first);
  const std::string both = one + EncodeJournalRecord(second);

  JournalContents read = ParseJournal(both);
  EXPECT_EQ(read.header.generation, 3u);
  EXPECT_EQ(read.header.previousEnd, 4096u);
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.validBytes, both.size());
  EXPECT_EQ(read.records[0], first);
  EXPECT_EQ(read.records[1], second);

  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::string flippedCount = both;
  flippedCount[one.size() + 14] ^= 0x01;  // the second record's file count
  // A byte of the second record's tail: the record still parses, only its checksum tells.
  std::string flippedTail = both;
  flippedTail[both.rfind("k=\r\n")] ^= 0x01;
  const Damage damages[] = {
      {"cut inside the second record", both.substr(0, both.size() - 3)},
      {"cut inside the second record's header", both.substr(0, one.size() + 5)},
      {"a flipped byte in the file count", flippedCount},
      {"a flipped byte in the tail's bytes", flippedTail},
      {"garbage after the first", one + "garbage that is no record at all"},
      {"zeros after the first", one + std::string(64, '\0')},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    JournalContents damaged = ParseJournal(d.bytes);
    ASSERT_EQ(damaged.records.size(), 1u);
    EXPECT_EQ(damaged.validBytes, one.size());
  }
  EXPECT_TRUE(ParseJournal("").records.empty());
  EXPECT_EQ(ParseJournal("").validBytes, 0u);
  EXPECT_EQ(ParseJournal("YXJ1" + std::string(40, '\x01')).validBytes, 0u) << "no header";
}

class JournalTest : public ::testing::Test {
 protected:
  test::TempDir dir;
};

TEST_F(JournalTest, ASavedCommandIsReplayedByTheNextStoreOfTheFolder) {
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  {
    IniStore crashed(dir.path());
    CommitAndCrashAfterSync(crashed, {{"a.ini", "2"}, {"b.ini", "3"}});
  }
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=1\r\n");  // the crash came before the files
  EXPECT_FALSE(dir.Exists("b.ini"));

  IniStore restarted(dir.path());
  { Store s = restarted.Open(); }
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=2\r\n");
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\nk=3\r\n");
  EXPECT_TRUE(JournalIsEmpty(dir));  // synced and emptied
}

TEST_F(JournalTest, ReplayingTwiceGivesWhatReplayingOnceGives) {
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\nother=x\r\n");
  {
    IniStore crashed(dir.path());
    CommitAndCrashAfterSync(crashed, {{"a.ini", "22"}, {"b.ini", "3"}});
  }
  const std::string journal = *dir.ReadFile(kJournal);
  {
    IniStore once(dir.path());
    Store s = once.Open();
  }
  const auto afterOnce = WithoutJournal(dir.Files());
  // A crash during the first replay, after its files were written, leaves the journal whole.
  dir.WriteFile(kJournal, journal);
  {
    IniStore twice(dir.path());
    Store s = twice.Open();
  }
  EXPECT_EQ(WithoutJournal(dir.Files()), afterOnce);
  EXPECT_EQ(afterOnce.at("a.ini"), "[s]\r\nk=22\r\nother=x\r\n");
}

TEST_F(JournalTest, ATornTailNeverHappenedAndIsCutOff) {
  {
    IniStore crashed(dir.path());
    CommitAndCrashAfterSync(crashed, {{"a.ini", "1"}});
  }
  const std::string whole = *dir.ReadFile(kJournal);
  const std::string second = EncodeJournalRecord(
      {{"a.ini", JournalEntry::Kind::kInPlace, {{7, "2"}}, std::nullopt, "", false, {}, {}}});
  dir.WriteFile(kJournal, whole + second.substr(0, second.size() - 1));
  IniStore restarted(dir.path());
  std::vector<std::string> log;
  restarted.SetLog([&log](const std::string& line) { log.push_back(line); });
  {
    Store s = restarted.Open();
    EXPECT_EQ(s.Read("a.ini", "s", "k"), "1");
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "3"));
    ASSERT_TRUE(s.Commit().ok);
  }
  // The next record follows the whole ones, where a later replay finds it.
  EXPECT_EQ(ParseJournal(*dir.ReadFile(kJournal)).records.size(), 1u);
  EXPECT_EQ(log, std::vector<std::string>{"云岫问道录：store.journal 末尾有 " +
                                          std::to_string(second.size() - 1) +
                                          " 字节不是完整的记录（写到一半时进程停了，或校验不符），"
                                          "那条命令没有回复过，已丢弃"});
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=3\r\n");
}

// The edit moves the line the first record wrote in place: that record is never done again
// on top of it.
TEST_F(JournalTest, AReplayAppliesOnTopOfAHandEditMadeBetweenCommands) {
  dir.WriteFile("a.ini", "[s]\r\nk=0\r\n");
  IniStore crashed(dir.path());
  {
    Store s = crashed.Open();
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "1"));
    ASSERT_TRUE(s.Commit().ok);
  }
  dir.WriteFile("a.ini", "[s]\r\nhand=edit\r\nk=1\r\n");
  {
    Store s = crashed.Open();
    EXPECT_EQ(s.Read("a.ini", "s", "hand"), "edit");  // the edit is seen at once
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "2"));
    ASSERT_TRUE(s.Write("a.ini", "s", "new", "3"));
    ASSERT_TRUE(s.Commit().ok);
  }
  // Both records are still in the journal; a restart replays them over the edited file.
  IniStore restarted(dir.path());
  { Store s = restarted.Open(); }
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nhand=edit\r\nk=2\r\nnew=3\r\n");
}

TEST_F(JournalTest, ACommandWhoseRecordCannotBeWrittenIsNotSavedAtAll) {
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  IniStore store(dir.path());
  store.SetStepHook([](std::string_view step, const std::string&) { return step != "journal"; });
  {
    Store s = store.Open();
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "2"));
    ASSERT_TRUE(s.Write("b.ini", "s", "k", "2"));
    const CommitResult result = s.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, kJournal);
  }
  store.SetStepHook(nullptr);
  Store s = store.Open();
  EXPECT_EQ(s.Read("a.ini", "s", "k"), "1");
  EXPECT_EQ(WithoutJournal(dir.Files()),
            (std::map<std::string, std::string>{{"a.ini", "[s]\r\nk=1\r\n"}}));
}

// A file that cannot be written after the record is saved (held open by another program):
// the command stands, its later reads see it, and the file catches up at the next write of it
// or at the checkpoint, on top of what was edited by hand meanwhile.
TEST_F(JournalTest, AFileThatCannotTakeASavedChangeCatchesUpLater) {
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  dir.WriteFile("b.ini", "[s]\r\nk=1\r\n");
  IniStore store(dir.path());
  std::vector<std::string> log;
  store.SetLog([&log](const std::string& line) { log.push_back(line); });
  bool held = true;
  store.SetStepHook([&held](std::string_view step, const std::string& file) {
    return !(held && file == "b.ini" && (step == "patch" || step == "temporary"));
  });
  {
    Store s = store.Open();
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "2"));
    ASSERT_TRUE(s.Write("b.ini", "s", "k", "2"));
    EXPECT_TRUE(s.Commit().ok);
  }
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=2\r\n");
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\nk=1\r\n");
  EXPECT_FALSE(store.Checkpoint());  // the journal is all that holds b's change
  EXPECT_EQ(log, std::vector<std::string>{"云岫问道录：暂时无法写入 " + dir.PathOf("b.ini") +
                                          "（被别的程序占用，或磁盘已满）；改动已存进日志，"
                                          "能写入时补上"})
      << "once, however often it fails";
  dir.WriteFile("b.ini", "[s]\r\nk=1\r\nhand=1\r\n");
  {
    Store s = store.Open();
    EXPECT_EQ(s.Read("b.ini", "s", "k"), "2");
    EXPECT_EQ(s.Read("b.ini", "s", "hand"), "1");
  }
  held = false;
  EXPECT_TRUE(store.Checkpoint());
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\nk=2\r\nhand=1\r\n");
  EXPECT_TRUE(JournalIsEmpty(dir));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "云岫问道录：" + dir.PathOf("b.ini") + " 已补上之前没能写进去的改动");
}

// Every entry changed at once and the file not replaceable after the record: the changes are
// kept as changes and go again on top of a hand edit, as single writes do, and the temporary
// made before the edit never replaces the edited file.
TEST_F(JournalTest, AChangeOfEveryEntryThatCannotReachItsFileCatchesUpOnAHandEdit) {
  dir.WriteFile("b.ini", "[s]\r\n1=1\r\n2=2\r\n[t]\r\nx=1\r\n");
  IniStore store(dir.path());
  bool held = true;
  store.SetStepHook([&held](std::string_view step, const std::string& file) {
    return !(held && file == "b.ini" && step == "replace");
  });
  {
    Store s = store.Open();
    s.UpdateEachEntry("b.ini", "s", [](std::string_view, std::string_view value) {
      return std::optional(std::string(value) + "0");
    });
    ASSERT_TRUE(s.Write("b.ini", "t", "x", "2"));
    EXPECT_TRUE(s.Commit().ok);
  }
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\n1=1\r\n2=2\r\n[t]\r\nx=1\r\n");
  dir.WriteFile("b.ini", "[s]\r\n1=1\r\n2=2\r\n[t]\r\nx=1\r\nhand=1\r\n");
  {
    Store s = store.Open();
    EXPECT_EQ(s.Read("b.ini", "s", "1") + s.Read("b.ini", "s", "2"), "1020");
    EXPECT_EQ(s.Read("b.ini", "t", "x") + s.Read("b.ini", "t", "hand"), "21");
  }
  held = false;
  EXPECT_TRUE(store.Checkpoint());
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\n1=10\r\n2=20\r\n[t]\r\nx=2\r\nhand=1\r\n");
}

// A replace that fails after another file of the command was replaced leaves a saved command,
// not a half-saved one: its reads see it, the temporary the record names stays as the file's
// new bytes, and a restart puts it in place.
TEST_F(JournalTest, AReplaceThatFailsAfterAnotherFileWasReplacedStillSavesTheCommand) {
  {
    IniStore store(dir.path());
    store.SetStepHook([](std::string_view step, const std::string& file) {
      return !(step == "replace" && file == "b.ini");
    });
    Store s = store.Open();
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "1"));
    ASSERT_TRUE(s.Write("b.ini", "s", "k", "1"));
    EXPECT_TRUE(s.Commit().ok);
    EXPECT_EQ(s.Read("b.ini", "s", "k"), "1");
  }
  auto files = WithoutJournal(dir.Files());
  EXPECT_EQ(files.erase("a.ini"), 1u);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.begin()->first.rfind("b.ini.yxtmp.", 0), 0u);
  IniStore restarted(dir.path());
  { Store s = restarted.Open(); }
  EXPECT_EQ(WithoutJournal(dir.Files()),
            (std::map<std::string, std::string>{{"a.ini", "[s]\r\nk=1\r\n"},
                                                {"b.ini", "[s]\r\nk=1\r\n"}}));
}

// Every change is written in place. Values that fit their line are written over it (padded
// with spaces far from the end, where moving the rest would cost); near the end the rest of the
// file from the first line that moves is written anew; farther from it, lines that go or
// outgrow their room become dead (";" and spaces) and the entry is written again after the last
// entry of its section, or the whole small section again at the end of the file.
TEST_F(JournalTest, EveryChangeIsWrittenInPlace) {
  std::string filler = "[f]\r\n";
  while (filler.size() <= IniFile::kTailBytes)
    filler += "k" + std::to_string(filler.size()) + "=v\r\n";
  const std::string head = "[a]\r\nk=100\r\n; note\r\n";
  const std::string deadHead = ";  \r\n;    \r\n;     \r\n";
  const std::string end = "[b]\r\nx=1\r\ny=2\r\n";
  std::string fillerK5Dead = filler;
  fillerK5Dead.replace(fillerK5Dead.find("k5=v"), 4, ";   ");
  struct Case {
    const char* name;
    std::string_view section, key;
    std::optional<std::string_view> value;
    bool inPlace;
    std::string after;
  };
  const Case cases[] = {
      {"same length", "a", "k", "999", true, "[a]\r\nk=999\r\n; note\r\n" + filler + end},
      {"a new key of the last section", "b", "z", "3", true, head + filler + end + "z=3\r\n"},
      {"a new section", "c", "z", "3", true, head + filler + end + "[c]\r\nz=3\r\n"},
      {"a longer value near the end", "b", "x", "10", true,
       head + filler + "[b]\r\nx=10\r\ny=2\r\n"},
      {"a deletion near the end", "b", "x", std::nullopt, true, head + filler + "[b]\r\ny=2\r\n"},
      {"a shorter value far from the end", "a", "k", "7", true,
       "[a]\r\nk=7  \r\n; note\r\n" + filler + end},
      {"a longer value far from the end, first section", "a", "k", "1000", true,
       deadHead + filler + end + "[a]\r\nk=1000\r\n; note\r\n"},
      {"a new key far from the end", "a", "n", "1", true,
       deadHead + filler + end + "[a]\r\nk=100\r\nn=1\r\n; note\r\n"},
      {"a deletion far from the end", "a", "k", std::nullopt, true,
       "[a]\r\n;    \r\n; note\r\n" + filler + end},
      {"a longer value in a large section", "f", "k5", "vvv", true,
       head + fillerK5Dead + "k5=vvv    \r\n" + end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir folder;
    folder.WriteFile("f.ini", head + filler + end);
    IniStore store(folder.path());
    std::string writes;  // how the file was written: "patch" in place, "replace" whole
    store.SetStepHook([&writes](std::string_view step, const std::string& file) {
      if (file == "f.ini" && (step == "patch" || step == "replace")) writes += step;
      return true;
    });
    {
      Store s = store.Open();
      if (c.value) {
        ASSERT_TRUE(s.Write("f.ini", c.section, c.key, *c.value));
      } else {
        s.DeleteKey("f.ini", c.section, c.key);
      }
      ASSERT_TRUE(s.Commit().ok);
      EXPECT_EQ(s.Read("f.ini", c.section, c.key, "gone"), c.value.value_or("gone"));
      EXPECT_EQ(s.Read("f.ini", "b", "y"), "2");
    }
    EXPECT_EQ(folder.ReadFile("f.ini"), c.after);
    EXPECT_EQ(writes, c.inPlace ? "patch" : "replace");
    // What any reader sees is what a whole rewrite of the same change gives.
    std::optional<IniFile> written = IniFile::Parse(folder.ReadFile("f.ini").value_or(""));
    std::optional<IniFile> whole = IniFile::Parse(head + filler + end);
    ASSERT_TRUE(written && whole);
    whole->Apply(
        whole->Plan({IniChange{std::string(c.section), std::string(c.key),
                               c.value ? std::optional<std::string>(*c.value) : std::nullopt}},
                    /*forceRewrite=*/true));
    for (const char* section : {"a", "b", "c", "f"}) {
      for (const char* key : {"k", "n", "x", "y", "z", "k5", "k11"}) {
        EXPECT_EQ(written->Get(section, key), whole->Get(section, key)) << section << key;
      }
    }
  }
}

// A power loss can tear a tail written in place, leaving neither the old lines nor the new
// ones; the journal holds the tail as written, and the replay puts it back.
TEST_F(JournalTest, ATornTailWrittenInPlaceIsPutBackByTheReplay) {
  const std::string old = platform::Utf8ToGbk("[修仙ID]\r\nA=1\r\n[当前ID数]\r\n当前ID数=1\r\n");
  dir.WriteFile("修仙ID.ini", old);
  {
    IniStore crashed(dir.path());
    CrashAt(crashed, "written");
    Store s = crashed.Open();
    ASSERT_TRUE(s.Write("修仙ID.ini", "修仙ID", "B", "2"));
    ASSERT_TRUE(s.Write("修仙ID.ini", "当前ID数", "当前ID数", "2"));
    EXPECT_THROW(s.Commit(), Crash);
  }
  const std::string whole = *dir.ReadFile("修仙ID.ini");
  ASSERT_EQ(whole, platform::Utf8ToGbk("[修仙ID]\r\nA=1\r\nB=2\r\n[当前ID数]\r\n当前ID数=2\r\n"));
  // The first bytes of the tail reached the disk, the rest of the old file is still there.
  const size_t torn = platform::Utf8ToGbk("[修仙ID]\r\nA=1\r\nB=2\r\n[当").size();
  dir.WriteFile("修仙ID.ini", whole.substr(0, torn) + old.substr(torn));
  IniStore restarted(dir.path());
  { Store s = restarted.Open(); }
  EXPECT_EQ(dir.ReadFile("修仙ID.ini"), whole);
}

// A journal of the earlier format ("YXJ1": each record the commands' key and value changes per
// file) that a crash left behind an upgrade: its saved commands are made on the files by that
// format's rules, and the journal starts afresh.
TEST_F(JournalTest, AJournalOfTheEarlierFormatIsReplayedByItsRules) {
  auto text = [](std::string_view bytes) {
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    return std::string(reinterpret_cast<const char*>(&size), 4) + std::string(bytes);
  };
  auto set = [&text](std::string_view section, std::string_view key, std::string_view value) {
    return "\x01" + text(section) + text(key) + text(value);
  };
  auto legacy = [](const std::string& payload) {
    return "YXJ1" + SealJournalPayload(payload).substr(4);
  };
  const std::string stones = platform::Utf8ToGbk("灵石");
  const std::string claims = platform::Utf8ToGbk("领取");
  // A claim of 补偿: the stones and the mark in one command, the second command a new file.
  const std::string first = std::string("\x02\0\0\0", 4) + text("s.ini") +
                            std::string("\x01\0\0\0", 4) + set(stones, "1", "600") + '\0' +
                            text("c.ini") + std::string("\x01\0\0\0", 4) + set(claims, "1", "1") +
                            '\0';
  const std::string second = std::string("\x01\0\0\0", 4) + text("sub/n.ini") +
                             std::string("\x01\0\0\0", 4) + set("s", "k", "v") + '\x02';
  dir.WriteFile("s.ini", "[" + stones + "]\r\n1=100\r\n");
  dir.WriteFile("c.ini", "[" + claims + "]\r\n");
  dir.WriteFile("store.journal", legacy(first) + legacy(second) + "YXJ1torn");
  std::vector<std::string> log;
  IniStore store(dir.path());
  store.SetLog([&log](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(Store(store.Open()).Read("s.ini", "灵石", "1"), "600");
  EXPECT_EQ(dir.ReadFile("s.ini"), "[" + stones + "]\r\n1=600\r\n");
  EXPECT_EQ(dir.ReadFile("c.ini"), "[" + claims + "]\r\n1=1\r\n");
  EXPECT_EQ(dir.ReadFile("sub/n.ini"), "[s]\r\nk=v\r\n");
  EXPECT_EQ(dir.ReadFile("store.journal")->size(), kJournalHeaderBytes);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "云岫问道录：store.journal 是升级前的旧格式，其中 2 条命令已按旧格式的规则写进数据文件"
            "（末尾 8 字节不是完整的记录，那条命令没有回复过，已丢弃）");
}

}  // namespace
}  // namespace yx
