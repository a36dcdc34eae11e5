/*
 * Checks whole-file replacement in a real temporary folder. WriteTemporary puts the new bytes
 * beside the target, then CommitReplace renames them over it or DiscardTemporary drops them;
 * ReplaceWholeFile does the job in one call. Folder listings show that no temporary stays behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace yx::platform {
namespace {

// Only the named files: no temporary may be left behind.
std::vector<std::string> Names(const test::TempDir& dir) {
  std::vector<std::string> names;
  auto entries = ListDirectory(dir.path());
  // A folder that cannot be listed gives an empty result, which fails the comparisons below.
  if (!entries) return names;
  for (const DirectoryEntry& entry : *entries) names.push_back(entry.name);
  // Directory order is not fixed, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicReplace, CreatesAndOverwritesWithoutLeftovers) {
  test::TempDir dir;
  std::string path = dir.PathOf("甲.ini");
  ASSERT_TRUE(ReplaceWholeFile(path, "[a]\r\nb=1\r\n"));
  EXPECT_EQ(dir.ReadFile("甲.ini"), "[a]\r\nb=1\r\n");
  // Shorter than before: none of the longer old content may remain.
  ASSERT_TRUE(ReplaceWholeFile(path, "short"));
  EXPECT_EQ(dir.ReadFile("甲.ini"), "short");
  ASSERT_TRUE(ReplaceWholeFile(path, ""));
  EXPECT_EQ(dir.ReadFile("甲.ini"), "");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"甲.ini"});
}

TEST(AtomicReplace, TemporaryLeavesTheOldFileUntilCommitted) {
  test::TempDir dir;
  dir.WriteFile("a.ini", "old");
  std::string path = dir.PathOf("a.ini");
  auto temporary = WriteTemporary(path, "new");
  ASSERT_TRUE(temporary);
  EXPECT_EQ(dir.ReadFile("a.ini"), "old");
  // A rename can replace a file in one step only within one file system, hence the same folder.
  EXPECT_EQ(temporary->substr(0, dir.path().size()), dir.path()) << "same folder as the target";
  EXPECT_NE(temporary->substr(temporary->size() - 4), ".ini") << "never looks like a game file";
  EXPECT_TRUE(CommitReplace(*temporary, path));
  EXPECT_EQ(dir.ReadFile("a.ini"), "new");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"a.ini"});
}

TEST(AtomicReplace, DiscardKeepsTheOldFile) {
  test::TempDir dir;
  dir.WriteFile("a.ini", "old");
  auto temporary = WriteTemporary(dir.PathOf("a.ini"), "new");
  ASSERT_TRUE(temporary);
  DiscardTemporary(*temporary);
  EXPECT_EQ(dir.ReadFile("a.ini"), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"a.ini"});
}

TEST(AtomicReplace, FailedRenameRemovesTheTemporary) {
  test::TempDir dir;
  dir.WriteFile("target/inside.txt", "x");  // a non-empty folder cannot be replaced by a file
  auto temporary = WriteTemporary(dir.PathOf("target"), "new");
  ASSERT_TRUE(temporary);
  // CommitReplace cleans up after its own failure, so the caller has no temporary left to discard.
  EXPECT_FALSE(CommitReplace(*temporary, dir.PathOf("target")));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"target"});
  EXPECT_EQ(dir.ReadFile("target/inside.txt"), "x");
}

TEST(AtomicReplace, WriteIntoMissingFolderFails) {
  test::TempDir dir;
  // A missing folder is an error, not something to create.
  EXPECT_EQ(WriteTemporary(dir.PathOf("missing/a.ini"), "x"), std::nullopt);
  EXPECT_FALSE(ReplaceWholeFile(dir.PathOf("missing/a.ini"), "x"));
}

}  // namespace
}  // namespace yx::platform
