/*
 * Runs CopyFolderInto on a small tree in a temporary folder and checks the outcome by reading
 * files back from disk. The fixture lays down the source tree before each test, and Copy turns
 * paths under the temporary root into full ones and passes the fixture's stop signal along. The
 * tests settle where the copy lands, what it overwrites or leaves out, and how links, failures and
 * a raised stop show in the result.
 */
#include "backup/folder_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace yx::test {
namespace {

class FolderCopyTest : public ::testing::Test {
 protected:
  FolderCopyTest() {
    temp_.WriteFile("云岫问道录/玩家修为.ini", "[修为]\r\n1=100\r\n");
    temp_.WriteFile("云岫问道录/修仙设置/修仙备份.ini", "[修仙备份]\r\n状态=真\r\n");
    temp_.MakeDirectory("云岫问道录/修仙好友");
  }
  CopyResult Copy(std::string_view source, std::string_view destination,
                  std::string_view excluded = "") {
    // With no excluded path the list stays empty, instead of holding the temporary root.
    std::vector<std::string> left;
    if (!excluded.empty()) left.push_back(temp_.PathOf(excluded));
    return CopyFolderInto(temp_.PathOf(source), temp_.PathOf(destination), left, stop_);
  }
  TempDir temp_;
  StopSignal stop_;
};

TEST_F(FolderCopyTest, CopiesTheTreeAsASubfolderOfTheSameName) {
  CopyResult result = Copy("云岫问道录/", "备份/9：00");
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.failedPath, "");
  EXPECT_EQ(temp_.ReadFile("备份/9：00/云岫问道录/玩家修为.ini"), "[修为]\r\n1=100\r\n");
  EXPECT_EQ(temp_.ReadFile("备份/9：00/云岫问道录/修仙设置/修仙备份.ini"),
            "[修仙备份]\r\n状态=真\r\n");
  EXPECT_TRUE(temp_.Exists("备份/9：00/云岫问道录/修仙好友"));
}

TEST_F(FolderCopyTest, ReplacesEarlierCopiesAndKeepsOtherFiles) {
  temp_.WriteFile("备份/云岫问道录/玩家修为.ini", "old");
  temp_.WriteFile("备份/云岫问道录/已删除.ini", "kept");
  // The trailing backslash has to count as a separator, since the copy is looked for in 备份/云岫问道录.
  EXPECT_TRUE(Copy("云岫问道录", "备份\\").ok);
  EXPECT_EQ(temp_.ReadFile("备份/云岫问道录/玩家修为.ini"), "[修为]\r\n1=100\r\n");
  EXPECT_EQ(temp_.ReadFile("备份/云岫问道录/已删除.ini"), "kept");
}

TEST_F(FolderCopyTest, LeavesOutTheExcludedFolder) {
  temp_.WriteFile("云岫问道录/备份/2024-10-7/9：00/x.ini", "x");
  EXPECT_TRUE(Copy("云岫问道录", "云岫问道录/备份/2024-10-7/9：00", "云岫问道录/备份").ok);
  EXPECT_TRUE(temp_.Exists("云岫问道录/备份/2024-10-7/9：00/云岫问道录/玩家修为.ini"));
  EXPECT_FALSE(temp_.Exists("云岫问道录/备份/2024-10-7/9：00/云岫问道录/备份"));
}

// A backup root named as the data folder itself puts the copy inside the source.
TEST_F(FolderCopyTest, NeverCopiesTheFolderThatHoldsTheCopy) {
  // The exclusion equals the source here, yet the source must still be copied; only its branch
  // 2024-10-7, which leads to the destination, is left out.
  EXPECT_TRUE(Copy("云岫问道录", "云岫问道录/2024-10-7/9：00", "云岫问道录").ok);
  EXPECT_TRUE(temp_.Exists("云岫问道录/2024-10-7/9：00/云岫问道录/玩家修为.ini"));
  EXPECT_FALSE(temp_.Exists("云岫问道录/2024-10-7/9：00/云岫问道录/2024-10-7"));
}

// A link to the folder itself would copy it without end, one to elsewhere would copy what is
// not the folder's: neither is followed, and the listing names both.
TEST_F(FolderCopyTest, NeverFollowsALink) {
  temp_.WriteFile("别处/外面.ini", "outside");
  if (!temp_.MakeLink("云岫问道录/修仙好友/回环", temp_.PathOf("云岫问道录")) ||
      !temp_.MakeLink("云岫问道录/出去", temp_.PathOf("别处")) ||
      !temp_.MakeLink("云岫问道录/外面.ini", temp_.PathOf("别处/外面.ini"), /*toFolder=*/false)) {
    GTEST_SKIP() << "no links here";
  }
  CopyResult result = Copy("云岫问道录", "备份");
  EXPECT_TRUE(result.ok);
  // Link paths are relative to the source, and comparing whole vectors fixes their order as well.
  EXPECT_EQ(result.skippedLinks, (std::vector<std::string>{"修仙好友/回环", "出去", "外面.ini"}));
  EXPECT_EQ(temp_.Files().count("备份/云岫问道录/外面.ini"), 0u);
  EXPECT_FALSE(temp_.Exists("备份/云岫问道录/出去"));
  EXPECT_FALSE(temp_.Exists("备份/云岫问道录/修仙好友/回环"));
  std::vector<std::string> links;
  EXPECT_EQ(FilesUnder(temp_.PathOf("云岫问道录"), &links),
            (std::vector<std::string>{"修仙设置/修仙备份.ini", "玩家修为.ini"}));
  EXPECT_EQ(links, result.skippedLinks);
}

TEST_F(FolderCopyTest, ReportsTheFirstPathThatFailed) {
  temp_.WriteFile("备份/云岫问道录", "a file in the way");
  CopyResult blocked = Copy("云岫问道录", "备份");
  EXPECT_FALSE(blocked.ok);
  // An obstacle on the receiving side is named by its destination path, whereas the missing source
  // below is named by its source path.
  EXPECT_EQ(blocked.failedPath, temp_.PathOf("备份/云岫问道录"));

  CopyResult missing = Copy("无此目录", "备份");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.failedPath, temp_.PathOf("无此目录"));
}

TEST_F(FolderCopyTest, RaisedStopAbandonsTheCopy) {
  stop_.Raise();
  CopyResult result = Copy("云岫问道录", "备份");
  // An abandoned copy counts as not ok, just like a failed one.
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(temp_.Exists("备份/云岫问道录/玩家修为.ini"));
}

}  // namespace
}  // namespace yx::test
