// The store as commands use it: a transaction per command, reads that see its own writes,
// commits that replace whole files and say when they failed.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

class StoreTransactionTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  IniStore store{dir.path()};
};

TEST_F(StoreTransactionTest, ReadsSeeTheTransactionsOwnWritesBeforeCommit) {
  Store s = store.Open();
  EXPECT_TRUE(s.Write("玩家修为.ini", "修为", "12", "5000"));
  EXPECT_EQ(s.Read("玩家修为.ini", "修为", "12"), "5000");
  EXPECT_EQ(s.ReadInt64("玩家修为.ini", "修为", "12"), 5000);
  EXPECT_TRUE(s.FileExists("玩家修为.ini"));
  EXPECT_FALSE(dir.Exists("玩家修为.ini"));
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_EQ(dir.ReadFile("玩家修为.ini"),
            platform::Utf8ToGbk("[修为]\r\n12=5000\r\n"));
}

TEST_F(StoreTransactionTest, AStoreEndedWithoutCommitWritesNothing) {
  {
    Store s = store.Open();
    s.Write("a.ini", "s", "k", "v");
  }
  EXPECT_FALSE(dir.Exists("a.ini"));
  Store s = store.Open();
  EXPECT_EQ(s.Read("a.ini", "s", "k", "none"), "none");
}

}  // namespace
}  // namespace yx
