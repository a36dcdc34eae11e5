// A file read and parsed without the lock for the commands to come: taken up only while it is
// still the file on disk, whatever another process or a hand edit did between the parse and
// the lock.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

enum class Meanwhile { kNothing, kOtherProcessCommits, kHandEditOfTheSameSize, kRemovedByHand };

struct Case {
  const char* name;
  Meanwhile meanwhile;
  bool exists;        // what Preload says
  const char* value;  // what a command then reads
};

class StorePreloadTest : public ::testing::TestWithParam<Case> {};

TEST_P(StorePreloadTest, TakesUpOnlyWhatIsStillOnDisk) {
  const Case& c = GetParam();
  test::TempDir dir;
  dir.WriteFile("big.ini", "[s]\r\na=1\r\nb=2\r\n");
  IniStore console(dir.path());
  IniStore game(dir.path());
  // The journal exists, and the console has used the folder before (so that its first use's
  // replay reads nothing into its cache).
  { Store s = game.Open(); }
  { Store s = console.Open(); }
  console.SetStepHook([&](std::string_view step, const std::string& file) {
    if (step != "read" || file != "big.ini") return true;
    switch (c.meanwhile) {
      case Meanwhile::kNothing:
        break;
      case Meanwhile::kOtherProcessCommits: {
        Store s = game.Open();
        EXPECT_TRUE(s.Write("big.ini", "s", "a", "100"));
        EXPECT_TRUE(s.Commit().ok);
        break;
      }
      case Meanwhile::kHandEditOfTheSameSize:
        dir.WriteFile("big.ini", "[s]\r\na=7\r\nb=2\r\n");
        break;
      case Meanwhile::kRemovedByHand:
        platform::RemoveTree(dir.PathOf("big.ini"));
        break;
    }
    return true;
  });
  EXPECT_EQ(console.Preload("big.ini"), c.exists);
  console.SetStepHook(nullptr);
  EXPECT_EQ(console.Open().Read("big.ini", "s", "a"), c.value);
  EXPECT_EQ(console.Open().Read("big.ini", "s", "b"), c.exists ? "2" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePreloadTest,
    ::testing::Values(Case{"Nothing", Meanwhile::kNothing, true, "1"},
                      Case{"OtherProcessCommits", Meanwhile::kOtherProcessCommits, true, "100"},
                      Case{"HandEditOfTheSameSize", Meanwhile::kHandEditOfTheSameSize, true, "7"},
                      Case{"RemovedByHand", Meanwhile::kRemovedByHand, false, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yx
