// A second process on a folder that dies while it does the journal's records again (at its
// start or in its checkpoint) while the first goes on: whatever step it stopped at, the first
// loses no saved command and never gives a PlayerId twice. The first finishes the redo the
// other began instead of taking the files it left half-way for a hand edit, and a redo never
// writes over a file that already holds every record.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "world/player_registry.h"
#include "world/registry_files.h"

namespace yx {
namespace {

struct Crash : std::runtime_error {
  Crash() : std::runtime_error("stopped") {}
};

std::string Register(IniStore& store, std::string_view openId) {
  Store s = store.Open();
  EXPECT_EQ(RegisterPlayer(s, openId), Registration::kRegistered);
  EXPECT_TRUE(s.Commit().ok);
  return PlayerIdOf(s, openId);
}

std::string IdOf(IniStore& store, std::string_view openId) {
  Store s = store.Open();
  return PlayerIdOf(s, openId);
}

// Saves a registration and dies before writing any file: the record waits in the journal.
void RegisterAndDieBeforeWriting(const std::string& folder, std::string_view openId) {
  IniStore dying(folder);
  dying.SetStepHook([](std::string_view step, const std::string&) {
    if (step == "synced") throw Crash();
    return true;
  });
  Store s = dying.Open();
  RegisterPlayer(s, openId);
  EXPECT_THROW(s.Commit(), Crash);
}

enum class Stopped { kAtStart, kInCheckpoint };

struct Case {
  const char* name;
  Stopped stopped;
  bool recordNobodyWrote;  // a third process saved na1 and died before writing it
};

class SharedRedoTest : public ::testing::TestWithParam<Case> {};

TEST_P(SharedRedoTest, AProcessStoppedAtAnyStepOfItsRedoCostsTheOtherNothing) {
  const Case& c = GetParam();
  bool finished = false;
  for (int stopAt = 0; !finished; ++stopAt) {
    SCOPED_TRACE("stopped at step " + std::to_string(stopAt));
    test::TempDir dir;
    dir.WriteFile("修仙ID.ini",
                  platform::Utf8ToGbk("[修仙ID]\r\nu1=1\r\nu2=2\r\n[当前ID数]\r\n当前ID数=2\r\n"));
    IniStore first(dir.path());
    {
      IniStore second(dir.path());
      int steps = 0;
      auto stop = [&steps, stopAt](std::string_view, const std::string&) {
        if (steps++ == stopAt) throw Crash();
        return true;
      };
      if (c.stopped == Stopped::kInCheckpoint) {
        EXPECT_EQ(IdOf(second, "u1"), "1");
      }
      ASSERT_EQ(Register(first, "na0"), "3");
      if (c.recordNobodyWrote) {
        RegisterAndDieBeforeWriting(dir.path(), "na1");
        EXPECT_EQ(IdOf(first, "na1"), "4") << "saved, so the first sees it at once";
      } else {
        ASSERT_EQ(Register(first, "na1"), "4");
      }
      second.SetStepHook(stop);
      try {
        if (c.stopped == Stopped::kAtStart) {
          IdOf(second, "u1");
        } else {
          second.Checkpoint();
        }
        finished = true;
      } catch (const Crash&) {
      }
    }
    EXPECT_EQ(IdOf(first, "na1"), "4");
    EXPECT_EQ(Register(first, "na2"), "5") << "never a PlayerId twice";
    ASSERT_TRUE(first.Checkpoint());
    EXPECT_EQ(dir.ReadFile("修仙ID.ini"),
              platform::Utf8ToGbk("[修仙ID]\r\nu1=1\r\nu2=2\r\nna0=3\r\nna1=4\r\nna2=5\r\n"
                                  "[当前ID数]\r\n当前ID数=5\r\n"));
    EXPECT_EQ(dir.ReadFile("玩家修为.ini"), platform::Utf8ToGbk("[修为]\r\n3=0\r\n4=0\r\n5=0\r\n"));
    IniStore later(dir.path());
    EXPECT_EQ(Register(later, "na3"), "6");
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, SharedRedoTest,
    ::testing::Values(Case{"StartWithARecordNobodyWrote", Stopped::kAtStart, true},
                      Case{"StartWithEveryRecordWritten", Stopped::kAtStart, false},
                      Case{"CheckpointWithARecordNobodyWrote", Stopped::kInCheckpoint, true},
                      Case{"CheckpointWithEveryRecordWritten", Stopped::kInCheckpoint, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A redo finds every file already holding the records (the process that saved them wrote them
// itself): it writes nothing, so the files' stamps stay and nobody reads them again.
TEST(SharedRedoTest, ARedoLeavesAFileThatHoldsEveryRecordUntouched) {
  test::TempDir dir;
  dir.WriteFile("修仙ID.ini", platform::Utf8ToGbk("[修仙ID]\r\n[当前ID数]\r\n当前ID数=0\r\n"));
  IniStore first(dir.path());
  ASSERT_EQ(Register(first, "a"), "1");
  const std::optional<platform::FileStamp> before = platform::StatFile(dir.PathOf("修仙ID.ini"));
  {
    IniStore second(dir.path());
    int patches = 0;
    second.SetStepHook([&patches](std::string_view step, const std::string&) {
      patches += step == "patch" || step == "replace";
      return true;
    });
    EXPECT_EQ(IdOf(second, "a"), "1");
    EXPECT_EQ(patches, 0);
  }
  EXPECT_EQ(platform::StatFile(dir.PathOf("修仙ID.ini")), before);
}

// Another process's checkpoint rewrites only what the journal holds; a file edited by hand
// meanwhile is not made current by it, so the first reads the edit and writes after it.
TEST(SharedRedoTest, AnotherProcesssCheckpointNeverHidesAHandEdit) {
  test::TempDir dir;
  dir.WriteFile("bounds.ini", "[s]\r\nlow=2500\r\nhigh=5000\r\n");
  dir.WriteFile("stones.ini", "[s]\r\n1=2001\r\n2=2002\r\n");
  IniStore first(dir.path());
  {
    Store s = first.Open();
    EXPECT_EQ(s.Read("bounds.ini", "s", "low"), "2500");
    EXPECT_EQ(s.Read("stones.ini", "s", "1"), "2001");
    ASSERT_TRUE(s.Write("other.ini", "s", "k", "1"));  // a record for the checkpoint to do
    ASSERT_TRUE(s.Commit().ok);
  }
  dir.WriteFile("bounds.ini", "[s]\r\nlow=100\r\nhigh=100\r\n");
  dir.WriteFile("stones.ini", "[s]\r\n1=123456789012\r\n2=2002\r\n");
  {
    IniStore second(dir.path());
    EXPECT_EQ(IdOf(second, "nobody"), "");
    ASSERT_TRUE(second.Checkpoint());
  }
  Store s = first.Open();
  EXPECT_EQ(s.Read("bounds.ini", "s", "low"), "100");
  ASSERT_TRUE(s.Write("stones.ini", "s", "3", "2003"));
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("stones.ini"), "[s]\r\n1=123456789012\r\n2=2002\r\n3=2003\r\n");
}

// The other saves a same-length change and empties the journal before this one sees its record;
// the file's stamp is as before (the clock did not tick between the writes, as happens within
// a few milliseconds): this one still reads the change.
TEST(SharedRedoTest, AnUnseenRecordIsReadEvenWhenTheFilesStampStayedTheSame) {
  test::TempDir dir;
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  IniStore first(dir.path());
  EXPECT_EQ(Store(first.Open()).Read("a.ini", "s", "k"), "1");
  const auto written = std::filesystem::last_write_time(test::Utf8Path(dir.PathOf("a.ini")));
  {
    IniStore second(dir.path());
    Store s = second.Open();
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "2"));
    ASSERT_TRUE(s.Commit().ok);
  }
  ASSERT_TRUE(IniStore(dir.path()).Checkpoint());
  std::filesystem::last_write_time(test::Utf8Path(dir.PathOf("a.ini")), written);
  EXPECT_EQ(Store(first.Open()).Read("a.ini", "s", "k"), "2");
}

// The process dies before its checkpoint (after writing its files, or before); the operator then
// adds a comment at the top and removes a player. The replay finds bytes at the records'
// offsets that neither the old nor the new file had: an edit, onto which the commands go as
// their key and value changes. Every file of the command takes it, none is set aside.
TEST(HandEditAfterACrashTest, TheReplayMergesTheCommandsIntoTheEditedFile) {
  for (const bool wroteFiles : {true, false}) {
    SCOPED_TRACE(wroteFiles ? "died after writing" : "died before writing");
    test::TempDir dir;
    dir.WriteFile("修仙ID.ini",
                  platform::Utf8ToGbk("[修仙ID]\r\nA=1\r\nB=2\r\n[当前ID数]\r\n当前ID数=2\r\n"));
    dir.WriteFile("玩家修为.ini", platform::Utf8ToGbk("[修为]\r\n1=10\r\n2=20\r\n"));
    if (wroteFiles) {
      IniStore crashed(dir.path());
      ASSERT_EQ(Register(crashed, "C"), "3");
    } else {
      RegisterAndDieBeforeWriting(dir.path(), "C");
    }
    dir.WriteFile("修仙ID.ini", platform::Utf8ToGbk(";手工编辑 hand edit\r\n[修仙ID]\r\nA=1\r\n"
                                                    "[当前ID数]\r\n当前ID数=2\r\n"));

    std::vector<std::string> log;
    IniStore next(dir.path());
    next.SetLog([&log](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(IdOf(next, "C"), "3");
    EXPECT_EQ(dir.ReadFile("修仙ID.ini"),
              platform::Utf8ToGbk(";手工编辑 hand edit\r\n[修仙ID]\r\nA=1\r\nC=3\r\n"
                                  "[当前ID数]\r\n当前ID数=3\r\n"));
    EXPECT_EQ(dir.ReadFile("玩家修为.ini"),
              platform::Utf8ToGbk("[修为]\r\n1=10\r\n2=20\r\n3=0\r\n"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "云岫问道录：" + dir.PathOf("修仙ID.ini") +
                          " 在上次停止后被手工改过；日志里 1 条命令对它的改动已按键和值写进改过的"
                          "文件，手工改动保留");
    EXPECT_EQ(Register(next, "D"), "4");
  }
}

}  // namespace
}  // namespace yx
