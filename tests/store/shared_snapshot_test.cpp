// A picture of the folder (a backup pass, the console's figures) read by one process while
// another process on the same folder commits: every file it gives is the file as it was at the
// picture's moment, the other's writes in place and whole undone, also when the other's command
// is under way while the first reads; and where the other wrote a file in a way the first cannot
// undo, the picture says so instead of giving the file's later bytes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

const std::vector<std::string> kFiles = {"ids.ini", "count.ini", "still.ini"};

// One command of the other process: an id registered in one file and counted in another, as a
// registration writes both.
void Register(IniStore& other, int id) {
  Store s = other.Open();
  s.Write("ids.ini", "ids", "u" + std::to_string(id), std::to_string(id));
  s.Write("count.ini", "count", "n", std::to_string(id));
  ASSERT_TRUE(s.Commit().ok);
}

// The other process rewrites a file whole, every entry at once.
void RewriteWhole(IniStore& other) {
  Store s = other.Open();
  s.UpdateEachEntry("ids.ini", "ids", [](std::string_view, std::string_view value) {
    return std::optional(std::string(value) + "0");
  });
  ASSERT_TRUE(s.Commit().ok);
}

enum class Meanwhile {
  kCommandsBetweenReads,        // whole commands of the other between two files taken
  kCommandUnderWay,             // the files taken while the other's command has written one of two
  kWholeRewriteOfAFileHeld,     // a file written whole that the first process holds read
  kWholeRewriteOfAFileNotHeld,  // one it never read: it cannot know the file's old bytes
  kOthersCheckpoint,            // the other empties the journal before the first saw its records
};

struct Case {
  const char* name;
  Meanwhile meanwhile;
  bool canGiveTheMoment;
};

class SharedSnapshotTest : public ::testing::TestWithParam<Case> {};

TEST_P(SharedSnapshotTest, GivesTheMomentOrSaysItCannot) {
  const Case& c = GetParam();
  test::TempDir dir;
  std::string ids = "[ids]\r\n";
  for (int id = 1; id <= 40; ++id)
    ids += "u" + std::to_string(id) + "=" + std::to_string(id) + "\r\n";
  dir.WriteFile("ids.ini", ids);
  dir.WriteFile("count.ini", "[count]\r\nn=40\r\n");
  dir.WriteFile("still.ini", "[s]\r\nx=1\r\n");
  IniStore first(dir.path());
  IniStore other(dir.path());
  {
    Store s = first.Open();
    s.Read("count.ini", "count", "n");
    if (c.meanwhile != Meanwhile::kWholeRewriteOfAFileNotHeld) s.Read("ids.ini", "ids", "u1");
  }
  // Before the moment: the first sees it when it takes the picture (and reads the file the
  // record wrote into).
  if (c.meanwhile != Meanwhile::kWholeRewriteOfAFileNotHeld) Register(other, 41);

  std::map<std::string, std::string> atTheMoment;
  std::shared_ptr<FolderSnapshot> snapshot = first.Snapshot([&] {
    for (const std::string& name : kFiles) atTheMoment[name] = dir.ReadFile(name).value_or("");
    return kFiles;
  });
  std::map<std::string, std::optional<std::string>> taken;
  auto take = [&](const std::string& name) { taken[name] = snapshot->Take(name); };

  switch (c.meanwhile) {
    case Meanwhile::kCommandsBetweenReads:
      Register(other, 42);
      take("ids.ini");
      Register(other, 43);
      Register(other, 44);
      take("count.ini");
      take("still.ini");
      break;
    case Meanwhile::kCommandUnderWay: {
      std::thread reader;
      other.SetStepHook([&](std::string_view step, const std::string& file) {
        // The first file of the command is written, the second not yet: the reader reads
        // both now, while the other process still holds the lock.
        if (step == "written" && file == "ids.ini" && !reader.joinable()) {
          reader = std::thread([&] {
            for (const std::string& name : kFiles) take(name);
          });
        }
        return true;
      });
      Register(other, 42);
      other.SetStepHook(nullptr);
      reader.join();
      break;
    }
    case Meanwhile::kWholeRewriteOfAFileHeld:
    case Meanwhile::kWholeRewriteOfAFileNotHeld:
      take("count.ini");
      Register(other, 42);
      RewriteWhole(other);
      Register(other, 43);
      take("ids.ini");
      take("still.ini");
      break;
    case Meanwhile::kOthersCheckpoint:
      take("still.ini");
      Register(other, 42);
      ASSERT_TRUE(other.Checkpoint());
      take("ids.ini");
      take("count.ini");
      break;
  }

  EXPECT_NE(dir.ReadFile("ids.ini"), atTheMoment["ids.ini"]) << "the other process wrote";
  ASSERT_EQ(taken.size(), kFiles.size());
  if (c.canGiveTheMoment) {
    EXPECT_FALSE(snapshot->Overtaken());
    for (const std::string& name : kFiles) {
      EXPECT_EQ(taken[name], atTheMoment[name]) << name;
    }
    return;
  }
  EXPECT_TRUE(snapshot->Overtaken());
  // Never a later state: a file it gives is the moment's, the others it refuses.
  for (const std::string& name : kFiles) {
    if (taken[name]) {
      EXPECT_EQ(*taken[name], atTheMoment[name]) << name;
    }
  }
  EXPECT_FALSE(taken["ids.ini"].has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedSnapshotTest,
    ::testing::Values(Case{"CommandsBetweenReads", Meanwhile::kCommandsBetweenReads, true},
                      Case{"CommandUnderWay", Meanwhile::kCommandUnderWay, true},
                      Case{"WholeRewriteOfAFileHeld", Meanwhile::kWholeRewriteOfAFileHeld, true},
                      Case{"WholeRewriteOfAFileNotHeld", Meanwhile::kWholeRewriteOfAFileNotHeld,
                           false},
                      Case{"OthersCheckpoint", Meanwhile::kOthersCheckpoint, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yx
