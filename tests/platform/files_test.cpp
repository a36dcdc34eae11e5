/*
 * Exercises the platform layer's file calls on real files: whole-file reads, existence checks,
 * folder creation, listing and file stamps. Each test builds its own temporary folder, so no test
 * depends on another's leavings. Absence is told apart from emptiness throughout: reading, listing
 * or stamping something missing gives nullopt, while an empty file reads as an empty string.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace yx::platform {
namespace {

TEST(Files, ReadWholeFileReturnsEveryByte) {
  test::TempDir dir;
  // The explicit length 7 carries the string past its embedded NUL; built from the literal alone
  // it would stop after "a". The last two bytes are not valid UTF-8, so a read that decoded text
  // would also show.
  std::string bytes("a\0b\r\n\xD4\xC6", 7);
  dir.WriteFile("data.bin", bytes);
  EXPECT_EQ(ReadWholeFile(dir.PathOf("data.bin")), bytes);
  dir.WriteFile("empty.ini", "");
  EXPECT_EQ(ReadWholeFile(dir.PathOf("empty.ini")), "");
}

TEST(Files, ReadWholeFileOfMissingOrFolderIsNullopt) {
  test::TempDir dir;
  EXPECT_EQ(ReadWholeFile(dir.PathOf("missing.ini")), std::nullopt);
  dir.MakeDirectory("folder");
  EXPECT_EQ(ReadWholeFile(dir.PathOf("folder")), std::nullopt);
}

TEST(Files, ExistenceTestsTellFilesFromFolders) {
  test::TempDir dir;
  dir.WriteFile("玩家数据/甲.ini", "x");
  struct Case {
    const char* name;
    bool file;
    bool folder;
  } cases[] = {
      {"玩家数据/甲.ini", true, false},  {"玩家数据", false, true},
      {"玩家数据/", false, true},        {"玩家数据/乙.ini", false, false},
      {"无此目录/甲.ini", false, false},
  };
  // Each name gets both questions, so a folder must fail the file test and not merely pass its
  // own. The trailing slash still names the folder.
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(dir.PathOf(c.name)), c.file) << c.name;
    EXPECT_EQ(DirectoryExists(dir.PathOf(c.name)), c.folder) << c.name;
  }
}

TEST(Files, CreateDirectoriesMakesEveryMissingParent) {
  test::TempDir dir;
  std::string deep = dir.PathOf("插件数据/云岫问道录/修仙设置");
  EXPECT_TRUE(CreateDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(CreateDirectories(deep)) << "an existing folder is success";
  EXPECT_TRUE(CreateDirectories(dir.PathOf("a/b/c/")));
  EXPECT_TRUE(dir.Exists("a/b/c"));
}

// The file blocks in two ways: as the requested path itself, and as a parent that would have to be
// a folder.
TEST(Files, CreateDirectoriesFailsWhereAFileIsInTheWay) {
  test::TempDir dir;
  dir.WriteFile("blocker", "x");
  EXPECT_FALSE(CreateDirectories(dir.PathOf("blocker")));
  EXPECT_FALSE(CreateDirectories(dir.PathOf("blocker/child")));
}

TEST(Files, ListDirectoryNamesFilesAndFolders) {
  test::TempDir dir;
  dir.WriteFile("甲.ini", "1");
  dir.WriteFile("b.txt", "2");
  dir.MakeDirectory("子目录");
  auto entries = ListDirectory(dir.path());
  ASSERT_TRUE(entries);
  // Sorting makes the indexes below independent of the order the listing comes in. Names compare
  // by UTF-8 bytes, which puts "b.txt" (62) before "子目录" (E5) and "甲.ini" (E7).
  std::sort(entries->begin(), entries->end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].name, "b.txt");
  EXPECT_FALSE((*entries)[0].isDirectory);
  EXPECT_EQ((*entries)[1].name, "子目录");
  EXPECT_TRUE((*entries)[1].isDirectory);
  EXPECT_EQ((*entries)[2].name, "甲.ini");
  EXPECT_FALSE((*entries)[2].isDirectory);
  EXPECT_EQ(ListDirectory(dir.PathOf("missing")), std::nullopt);
}

TEST(Files, StatFileSeesSizeAndReplacement) {
  test::TempDir dir;
  EXPECT_EQ(StatFile(dir.PathOf("none")), std::nullopt);
  dir.WriteFile("甲.ini", "12345");
  auto before = StatFile(dir.PathOf("甲.ini"));
  ASSERT_TRUE(before);
  EXPECT_EQ(before->size, 5u);
  EXPECT_EQ(StatFile(dir.PathOf("甲.ini")), before) << "an untouched file keeps its stamp";
  // Same size, new file: the identity tells it apart even within one clock tick.
  ASSERT_TRUE(ReplaceWholeFile(dir.PathOf("甲.ini"), "54321"));
  auto after = StatFile(dir.PathOf("甲.ini"));
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
}

}  // namespace
}  // namespace yx::platform
