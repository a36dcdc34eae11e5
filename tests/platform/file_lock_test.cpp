#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace yx::platform {
namespace {

using Outcome = FileLock::Outcome;

// Holds in the same process conflict as a second process's would: the operator's program and
// the plug-in's tests meet the lock the same way.
TEST(FileLock, OneHolderAtATime) {
  test::TempDir dir;
  std::string path = dir.PathOf("数据/yunxiu.lock");
  dir.MakeDirectory("数据");
  FileLock first;
  ASSERT_EQ(first.Acquire(path), Outcome::kHeld);
  EXPECT_TRUE(first.held());
  FileLock second;
  EXPECT_EQ(second.Acquire(path), Outcome::kHeldElsewhere);
  EXPECT_FALSE(second.held());

  FileLock moved = std::move(first);
  EXPECT_EQ(second.Acquire(path), Outcome::kHeldElsewhere) << "a move keeps the hold";
  moved.Release();
  EXPECT_EQ(second.Acquire(path), Outcome::kHeld);
  EXPECT_TRUE(dir.Exists("数据/yunxiu.lock")) << "the file stays behind";
}

TEST(FileLock, FailsInAMissingFolder) {
  test::TempDir dir;
  FileLock lock;
  EXPECT_EQ(lock.Acquire(dir.PathOf("无此目录/yunxiu.lock")), Outcome::kFailed);
  EXPECT_FALSE(lock.held());
}

TEST(FileLock, EndsWithItsObject) {
  test::TempDir dir;
  std::string path = dir.PathOf("yunxiu.lock");
  {
    FileLock scoped;
    ASSERT_EQ(scoped.Acquire(path), Outcome::kHeld);
  }
  FileLock after;
  EXPECT_EQ(after.Acquire(path), Outcome::kHeld);
}

}  // namespace
}  // namespace yx::platform
