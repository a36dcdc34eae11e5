/*
 * Checks what the platform layer reports about the running process: the module's folder, with
 * forward slashes and a trailing one, and the local time, by range since its value changes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/platform.h"

namespace yx::platform {
namespace {

TEST(ProcessInfo, ModuleDirectoryIsAnExistingFolderEndingInSlash) {
  std::string folder = ModuleDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.find('\\'), std::string::npos);
  EXPECT_TRUE(DirectoryExists(folder));
}

TEST(ProcessInfo, LocalNowFieldsAreInRange) {
  LocalDateTime now = LocalNow();
  EXPECT_GE(now.year, 2000);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  // 60 is allowed because a leap second can be reported that way.
  EXPECT_LE(now.second, 60);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}

// Runs on a worker so the test runner's own thread keeps its name.
TEST(ProcessInfo, NameThisThreadAcceptsLongAndNullNames) {
  std::thread worker([] {
    NameThisThread("云岫问道录备份线程-with-a-long-name");
    NameThisThread(nullptr);
  });
  worker.join();
}

}  // namespace
}  // namespace yx::platform
