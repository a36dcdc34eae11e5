// Two stores on one folder, as two processes hold it: each command first takes what the other
// saved since (values written in place, a tail, a file written whole), and a checkpoint by one
// writes the other's records into the files before it empties the journal, even those of a
// process that died before writing them.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

struct Crash : std::runtime_error {
  Crash() : std::runtime_error("stopped") {}
};

std::string ReadIn(IniStore& store, std::string_view file, std::string_view key) {
  Store s = store.Open();
  return s.Read(file, "s", key, "missing");
}

void WriteIn(IniStore& store, std::string_view file, std::string_view key, std::string_view value) {
  Store s = store.Open();
  ASSERT_TRUE(s.Write(file, "s", key, value));
  ASSERT_TRUE(s.Commit().ok);
}

TEST(SharedFolderTest, EachSeesWhatTheOtherSavedAndNoCheckpointDropsTheOthersRecords) {
  test::TempDir dir;
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  IniStore first(dir.path());
  IniStore second(dir.path());
  EXPECT_EQ(ReadIn(first, "a.ini", "k"), "1");  // cached by both
  EXPECT_EQ(ReadIn(second, "a.ini", "k"), "1");

  WriteIn(second, "a.ini", "k", "2");  // a patch
  WriteIn(second, "a.ini", "n", "5");  // a tail
  EXPECT_EQ(ReadIn(first, "a.ini", "k"), "2");
  EXPECT_EQ(ReadIn(first, "a.ini", "n"), "5");
  WriteIn(first, "a.ini", "m", "7");
  WriteIn(first, "b.ini", "x", "1");  // a new file, written whole
  EXPECT_EQ(ReadIn(second, "a.ini", "m"), "7");
  EXPECT_EQ(ReadIn(second, "b.ini", "x"), "1");

  // A third process saves a command and dies before writing its files.
  {
    IniStore dying(dir.path());
    dying.SetStepHook([](std::string_view step, const std::string&) {
      if (step == "synced") throw Crash();
      return true;
    });
    Store s = dying.Open();
    ASSERT_TRUE(s.Write("a.ini", "s", "k", "3"));
    ASSERT_TRUE(s.Write("b.ini", "s", "x", "22"));
    EXPECT_THROW(s.Commit(), Crash);
  }
  EXPECT_EQ(ReadIn(first, "a.ini", "k"), "3") << "saved, so seen at once";
  ASSERT_TRUE(second.Checkpoint());
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=3\r\nn=5\r\nm=7\r\n");
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\nx=22\r\n");

  // After the other's checkpoint each goes on from the files as they are.
  WriteIn(first, "a.ini", "k", "4");
  EXPECT_EQ(ReadIn(second, "a.ini", "k"), "4");
  EXPECT_EQ(ReadIn(second, "b.ini", "x"), "22");
  ASSERT_TRUE(first.Checkpoint());
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=4\r\nn=5\r\nm=7\r\n");
}

// A process that starts beside a running one finds the other's records in the journal, all of
// them in the files already: its first command writes nothing and leaves the journal to its
// checkpoint (a start that synced every file the other wrote made the other wait for it), and
// a crash afterwards still has every record to replay.
TEST(SharedFolderTest, AStartBesideARunningProcessWritesNothing) {
  test::TempDir dir;
  dir.WriteFile("a.ini", "[s]\r\nk=1\r\n");
  IniStore running(dir.path());
  WriteIn(running, "a.ini", "k", "2");
  WriteIn(running, "a.ini", "n", "5");
  const std::optional<std::string> journal = dir.ReadFile("store.journal");
  const std::optional<std::string> file = dir.ReadFile("a.ini");
  IniStore starting(dir.path());
  EXPECT_EQ(ReadIn(starting, "a.ini", "n"), "5");
  EXPECT_EQ(dir.ReadFile("store.journal"), journal);
  EXPECT_EQ(dir.ReadFile("a.ini"), file);
  WriteIn(starting, "a.ini", "m", "7");
  EXPECT_EQ(ReadIn(running, "a.ini", "m"), "7");
  ASSERT_TRUE(starting.Checkpoint());
  EXPECT_EQ(dir.ReadFile("a.ini"), "[s]\r\nk=2\r\nn=5\r\nm=7\r\n");
}

// A file the first could not put in place (held open by another program meanwhile): the second
// puts the first's temporary in place when it takes the record, and the first catches up.
TEST(SharedFolderTest, AFileTheOtherCouldNotPutInPlaceIsPutInPlaceByThisOne) {
  test::TempDir dir;
  IniStore first(dir.path());
  IniStore second(dir.path());
  std::vector<std::string> log;
  first.SetLog([&log](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(ReadIn(second, "b.ini", "x"), "missing");
  first.SetStepHook([](std::string_view step, const std::string& file) {
    return !(step == "replace" && file == "b.ini");
  });
  WriteIn(first, "b.ini", "x", "1");
  EXPECT_FALSE(dir.Exists("b.ini"));
  EXPECT_EQ(ReadIn(second, "b.ini", "x"), "1");
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\nx=1\r\n");
  WriteIn(second, "b.ini", "x", "2");
  EXPECT_TRUE(first.Checkpoint()) << "nothing left behind";
  EXPECT_EQ(ReadIn(first, "b.ini", "x"), "2");
  EXPECT_EQ(dir.ReadFile("b.ini"), "[s]\r\nx=2\r\n");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "云岫问道录：" + dir.PathOf("b.ini") + " 已补上之前没能写进去的改动");
}

}  // namespace
}  // namespace yx
