// The backup's snapshot: every file it gives is the file as it was when the snapshot was
// taken, while commands on another thread write into those files in place and whole meanwhile
// (a file written in place and later whole included).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

TEST(FolderSnapshotTest, GivesEveryFileAsItWasWhenTaken) {
  test::TempDir dir;
  // A file large enough to be written in place far from its end, a small one written whole
  // after a removal, and one that commands leave alone.
  std::string large = "[s]\r\n";
  for (int id = 0; large.size() < (size_t{96} << 10); ++id) {
    large += std::to_string(id) + "=" + std::to_string(id) + "\r\n";
  }
  dir.WriteFile("large.ini", large);
  dir.WriteFile("small.ini", "[s]\r\na=1\r\nb=2\r\n");
  dir.WriteFile("still.ini", "[s]\r\nx=1\r\n");
  IniStore store(dir.path());
  { Store s = store.Open(); }  // the journal exists before the snapshot

  std::map<std::string, std::string> atTheMoment;
  std::shared_ptr<FolderSnapshot> snapshot = store.Snapshot([&] {
    // Under the snapshot's lock: the folder as it is at its moment.
    for (const char* name : {"large.ini", "small.ini", "still.ini"}) {
      atTheMoment[name] = dir.ReadFile(name).value_or("<missing>");
    }
    return std::vector<std::string>{"large.ini", "small.ini", "still.ini"};
  });

  std::atomic<bool> done{false};
  std::thread commands([&] {
    for (int round = 0; !done.load() && round < 2000; ++round) {
      Store s = store.Open();
      s.Write("large.ini", "s", std::to_string(round % 50), std::string(1 + round % 13, 'g'));
      s.Write("small.ini", "s", "a", std::to_string(round));
      if (round % 7 == 0) s.DeleteKey("small.ini", "s", "b");
      // Now and then every entry at once: the large file written whole after patches.
      if (round % 11 == 5) {
        s.UpdateEachEntry("large.ini", "s", [&](std::string_view, std::string_view value) {
          return std::optional(std::string(value) + "u");
        });
      }
      ASSERT_TRUE(s.Commit().ok);
    }
  });
  // Taken while the commands go on, after the first of them have changed the files.
  while (dir.ReadFile("small.ini") == atTheMoment["small.ini"]) std::this_thread::yield();
  std::map<std::string, std::string> taken;
  for (const char* name : {"small.ini", "large.ini", "still.ini"}) {
    taken[name] = snapshot->Take(name).value_or("<unreadable>");
  }
  done.store(true);
  commands.join();
  EXPECT_EQ(taken, atTheMoment);
  EXPECT_NE(dir.ReadFile("large.ini"), atTheMoment["large.ini"]);
}

}  // namespace
}  // namespace yx
