// Two processes on one data folder at once (two hosts, a host and a second service): each
// registers 300 new senders and makes them practise, every command under the lock both take.
// Every sender is registered once, the numbers are 1 to 600 with none given twice, the counter
// says 600, every practice is in 玩家修为.ini, and every line of every file is whole. Natively,
// and with the second program the Win32 build's, under Wine: the two builds' locks meet.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "ini/ini_file.h"
#include "platform/platform.h"
#include "store/store.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace yx {
namespace {

constexpr int kSendersEach = 300;

// Whether every line is a header, a key line, a comment or blank.
bool EveryLineIsWhole(const std::string& bytes) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return false;  // every line the store writes ends in CR LF
    const std::string line = bytes.substr(start, end - start);
    const bool whole = line.empty() || line[0] == ';' || (line[0] == '[' && line.back() == ']') ||
                       (line.find('=') != std::string::npos && line[0] != '=');
    if (!whole || line.find('\0') != std::string::npos) return false;
    start = end + 2;
  }
  return true;
}

// Every sender of both registered once, with the numbers 1 to 2 × kSendersEach, and every
// practice and line whole.
void ExpectBothWholeIn(test::TempDir& dir) {
  IniStore store(dir.path());
  Store s = store.Open();
  std::set<std::string> senders;
  std::set<int64_t> numbers;
  s.ForEachEntry(files::kIds, files::kIdSection, [&](std::string_view key, std::string_view id) {
    senders.insert(std::string(key));
    numbers.insert(std::stoll(std::string(id)));
  });
  EXPECT_EQ(senders.size(), 2u * kSendersEach);
  ASSERT_EQ(numbers.size(), 2u * kSendersEach) << "a number given twice";
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * kSendersEach);
  EXPECT_EQ(s.ReadInt64(files::kIds, files::kCounterSection, files::kCounterKey), 2 * kSendersEach);
  size_t practised = 0;
  s.ForEachEntry(files::kCultivation, files::kCultivationSection,
                 [&](std::string_view, std::string_view v) {
                   if (std::stoll(std::string(v)) > 0) ++practised;
                 });
  EXPECT_EQ(practised, 2u * kSendersEach);
  for (const auto& [name, bytes] : dir.Files()) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".ini") {
      EXPECT_TRUE(EveryLineIsWhole(bytes)) << name;
    }
  }
}

TEST(TwoProcessesTest, RegisterAndPractiseAtOnceOnOneFolder) {
  test::TempDir dir;
  const std::string writer = test::ProgramBesideThisOne("folder_writer");
  {
    test::ChildProcess first(writer, {dir.path(), "first-", std::to_string(kSendersEach)});
    test::ChildProcess second(writer, {dir.path(), "second-", std::to_string(kSendersEach)});
    ASSERT_TRUE(first.started() && second.started()) << writer;
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
  }
  ExpectBothWholeIn(dir);
}

#ifdef YX_WIN32_FOLDER_WRITER
// The Win32 build's program under Wine beside the native one: Wine's LockFileEx is a record
// lock on the same bytes as the native build's. Needs the win32 preset built (./test builds it
// before it runs this test again) and Wine.
TEST(TwoProcessesTest, TheWin32BuildUnderWineAndTheNativeOneExcludeEachOther) {
  const std::string windows = YX_WIN32_FOLDER_WRITER;
  if (!platform::FileExists(windows) || !platform::FileExists(YX_WINE)) {
    GTEST_SKIP() << "needs Wine and " << windows << " (the win32 preset's build)";
  }
  test::TempDir dir;
  {
    // Wine's drive Z: is the Unix root.
    test::ChildProcess wine(YX_WINE,
                            {windows, "Z:" + dir.path(), "second-", std::to_string(kSendersEach)});
    ASSERT_TRUE(wine.started());
    // Wine takes a while to start; the native program starts once the other is saving.
    for (int wait = 0; wait < 600 && !dir.Exists(files::kCultivation); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    test::ChildProcess native(test::ProgramBesideThisOne("folder_writer"),
                              {dir.path(), "first-", std::to_string(kSendersEach)});
    ASSERT_TRUE(native.started());
    EXPECT_EQ(native.Wait(), 0);
    EXPECT_EQ(wine.Wait(), 0);
  }
  ExpectBothWholeIn(dir);
}
#endif

}  // namespace
}  // namespace yx
