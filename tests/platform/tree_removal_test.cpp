/*
 * Covers removing and renaming whole folders, where a mistake would cost a player's data. Each
 * test checks the result and also what must survive: neighbours of a removed folder, the target of
 * a link inside it, and both sides of a refused rename.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace yx::platform {
namespace {

TEST(RemoveTree, RemovesAFolderWithEverythingInIt) {
  test::TempDir dir;
  // The colon in "9：00" is the full-width one, which Windows accepts in a name; the ASCII colon is
  // not allowed there.
  dir.WriteFile("旧备份/9：00/云岫问道录/玩家修为.ini", "[修为]\r\n");
  dir.WriteFile("旧备份/清单.txt", "x");
  dir.MakeDirectory("旧备份/空");
  dir.WriteFile("留下.ini", "y");
  EXPECT_TRUE(RemoveTree(dir.PathOf("旧备份")));
  EXPECT_FALSE(dir.Exists("旧备份"));
  EXPECT_TRUE(dir.Exists("留下.ini"));
  EXPECT_TRUE(RemoveTree(dir.PathOf("留下.ini"))) << "a single file";
  EXPECT_FALSE(dir.Exists("留下.ini"));
  EXPECT_TRUE(RemoveTree(dir.PathOf("无此目录"))) << "nothing there is nothing left";
}

TEST(RemoveTree, RemovesALinkWithoutFollowingIt) {
  test::TempDir dir;
  dir.WriteFile("别处/珍贵.ini", "keep");
  dir.MakeDirectory("旧备份");
  // With an error code the call reports failure instead of throwing, so a system that refuses
  // folder links skips the test rather than failing it.
  std::error_code error;
  std::filesystem::create_directory_symlink(test::Utf8Path(dir.PathOf("别处")),
                                            test::Utf8Path(dir.PathOf("旧备份/链接")), error);
  if (error) GTEST_SKIP() << "no folder links here: " << error.message();
  EXPECT_TRUE(RemoveTree(dir.PathOf("旧备份")));
  EXPECT_FALSE(dir.Exists("旧备份"));
  EXPECT_EQ(dir.ReadFile("别处/珍贵.ini"), "keep");
}

TEST(RenamePath, MovesAFolderButNeverOverAnother) {
  test::TempDir dir;
  dir.WriteFile("云岫问道录/玩家修为.ini", "a");
  dir.WriteFile("副本/玩家修为.ini", "b");
  // The target already has contents, so the rename must refuse, and neither folder may be merged
  // or changed.
  EXPECT_FALSE(RenamePath(dir.PathOf("云岫问道录"), dir.PathOf("副本")));
  EXPECT_EQ(dir.ReadFile("云岫问道录/玩家修为.ini"), "a");
  EXPECT_EQ(dir.ReadFile("副本/玩家修为.ini"), "b");
  dir.MakeDirectory("空");
  EXPECT_FALSE(RenamePath(dir.PathOf("云岫问道录"), dir.PathOf("空"))) << "not even an empty one";
  EXPECT_TRUE(RenamePath(dir.PathOf("云岫问道录"), dir.PathOf("云岫问道录.恢复前.1")));
  EXPECT_EQ(dir.ReadFile("云岫问道录.恢复前.1/玩家修为.ini"), "a");
  EXPECT_FALSE(dir.Exists("云岫问道录"));
}

}  // namespace
}  // namespace yx::platform
