/*
 * Makes real backup passes over a small data folder and checks the manifest written beside each
 * copy: what it lists, how it tells a damaged copy, and when it must be absent. Pass fills the
 * hour folder, Manifest reads the file found there, and Compare sets it against the copied files.
 * The fixture's clock stands still, so a second pass in a test lands in the same hour folder as
 * the first. The last test works on the manifest's text alone.
 */
#include "backup/backup_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "backup/backup_fixture.h"
#include "lifecycle/folder_in_use.h"
#include "platform/sha256.h"
#include "store/journal.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

constexpr const char* kHour = "修仙备份/2024-10-7/9：00";
// One level below the hour folder. The manifest lies in the hour folder itself, outside the copy,
// so it is not among the files it is compared with.
constexpr const char* kCopy = "修仙备份/2024-10-7/9：00/云岫问道录/";

class BackupManifestTest : public ConsoleTest {
 protected:
  // The base constructor has already set the clock and written the backup root, so a pass finds
  // three INI files and the journal.
  BackupManifestTest() {
    Put(files::kCultivation, files::kCultivationSection, "1", "100");
    Put(files::kStones, files::kStonesSection, "1", "5");
  }
  BackupPassResult Pass() {
    StopSignal stop;
    return RunBackupPass(store_, stop);
  }
  std::optional<BackupManifest> Manifest() { return ReadManifest(temp_.PathOf(kHour)); }
  // Dereferences the manifest without a check, so a pass must have succeeded first. Sorting lets a
  // test expect a fixed list whatever order the problems are found in.
  std::vector<std::string> Compare() {
    std::vector<std::string> problems = CompareWithManifest(*Manifest(), temp_.PathOf(kCopy));
    std::sort(problems.begin(), problems.end());
    return problems;
  }
};

TEST_F(BackupManifestTest, NamesEveryCopiedFileWithSizeAndChecksum) {
  ASSERT_TRUE(Pass().ok);
  std::optional<BackupManifest> manifest = Manifest();
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->folderName, "云岫问道录");
  EXPECT_EQ(manifest->copiedAt, "2024-10-07 09:15:00");
  std::vector<std::string> paths;
  for (const CopiedFile& file : manifest->files) {
    paths.push_back(file.path);
    // The bytes come from the data folder, not the copy, which works because nothing has been
    // written there since the pass.
    std::optional<std::string> bytes = temp_.ReadFile(Data(file.path));
    ASSERT_TRUE(bytes) << file.path;
    EXPECT_EQ(file.size, bytes->size());
    EXPECT_EQ(file.sha256, Sha256Hex(*bytes));
  }
  // ASCII sorts before Chinese, then 修 (U+4FEE) before 玩 (U+73A9), and after 玩家 comes 为 (U+4E3A)
  // before 灵 (U+7075). The check on files[0] below relies on the journal being first.
  EXPECT_EQ(paths, (std::vector<std::string>{"store.journal", "修仙设置/部署.ini", "玩家修为.ini",
                                             "玩家灵石.ini"}))
      << "in name order";
  EXPECT_GT(manifest->files[0].size, kJournalHeaderBytes)
      << "the journal as it stood: its records are in the copied files already";
  EXPECT_TRUE(Compare().empty());
}

// A pass beside commands takes no checkpoint: the copy's journal holds records its files already
// hold, and taking the copy up as a data folder replays them without changing a byte.
TEST_F(BackupManifestTest, ACopysJournalReplaysOntoItsFilesWithoutAChange) {
  ASSERT_TRUE(Pass().ok);
  const std::string points = *temp_.ReadFile(std::string(kCopy) + "玩家修为.ini");
  const std::string stones = *temp_.ReadFile(std::string(kCopy) + "玩家灵石.ini");
  {
    // Opening a store on the copy is what replays its journal. The braces close that store before
    // the files are read again.
    IniStore copy(temp_.PathOf(kCopy));
    Store taken = copy.Open();
    EXPECT_EQ(taken.Read(files::kCultivation, files::kCultivationSection, "1"), "100");
    EXPECT_EQ(taken.Read(files::kStones, files::kStonesSection, "1"), "5");
  }
  EXPECT_EQ(temp_.ReadFile(std::string(kCopy) + "玩家修为.ini"), points);
  EXPECT_EQ(temp_.ReadFile(std::string(kCopy) + "玩家灵石.ini"), stones);
}

TEST_F(BackupManifestTest, TellsATornOrChangedCopy) {
  ASSERT_TRUE(Pass().ok);
  std::string full = *temp_.ReadFile(std::string(kCopy) + "玩家修为.ini");
  temp_.WriteFile(std::string(kCopy) + "玩家修为.ini", full.substr(0, 4));
  std::string stones = *temp_.ReadFile(std::string(kCopy) + "玩家灵石.ini");
  // Changes one byte and keeps the length, so only the checksum can tell. The choice between x and
  // y makes sure the new byte differs from the old one.
  stones.back() = stones.back() == 'x' ? 'y' : 'x';
  temp_.WriteFile(std::string(kCopy) + "玩家灵石.ini", stones);
  temp_.WriteFile(std::string(kCopy) + "修仙设置/多余.ini", "");
  EXPECT_EQ(Compare(), (std::vector<std::string>{
                           "内容不符：玩家灵石.ini",
                           "大小不符：玩家修为.ini（清单 " + std::to_string(full.size()) +
                               " 字节，现在 4 字节）",
                           "清单里没有的文件：修仙设置/多余.ini",
                       }));
  // With the file gone, its problem changes from a wrong content to a missing file; the other two
  // problems remain, hence the search instead of a full comparison.
  std::filesystem::remove(Utf8Path(temp_.PathOf(std::string(kCopy) + "玩家灵石.ini")));
  std::vector<std::string> problems = Compare();
  EXPECT_NE(std::find(problems.begin(), problems.end(), "缺少文件：玩家灵石.ini"), problems.end());
}

TEST_F(BackupManifestTest, AStoppedPassLeavesNone) {
  ASSERT_TRUE(Pass().ok);
  ASSERT_TRUE(Manifest());
  // The signal is raised before the pass starts. The manifest of the earlier, finished pass must
  // go too, since it would otherwise vouch for a copy that the second pass did not complete.
  StopSignal stop;
  stop.Raise();
  EXPECT_FALSE(RunBackupPass(store_, stop).ok);
  EXPECT_FALSE(temp_.Exists(std::string(kHour) + "/" + std::string(kManifestFile)));
}

TEST_F(BackupManifestTest, ALaterPassOfTheHourCopiesAfresh) {
  Put(files::kRealm, files::kRealmSection, "1", "3");
  ASSERT_TRUE(Pass().ok);
  // The first pass copied this file. If the second left it in the copy, Compare would report a
  // file the manifest does not list.
  std::filesystem::remove(Utf8Path(temp_.PathOf(Data("修仙境界.ini"))));
  ASSERT_TRUE(Pass().ok);
  EXPECT_FALSE(temp_.Exists(std::string(kCopy) + "修仙境界.ini"));
  EXPECT_TRUE(Compare().empty());
}

// The plug-in holds the lock file while enabled; the copy leaves it out.
TEST_F(BackupManifestTest, LeavesTheInUseLockOut) {
  FolderHold hold;
  ASSERT_TRUE(hold.Hold(store_.folder()));
  ASSERT_TRUE(Pass().ok);
  EXPECT_FALSE(temp_.Exists(std::string(kCopy) + std::string(kInUseLockFile)));
  EXPECT_TRUE(Compare().empty());
}

// The second path holds a space, the same character that separates the fields, so the path has to
// be read as everything up to the end of the line.
TEST(ManifestText, ReadsBackWhatIsWrittenAndNothingElse) {
  BackupManifest manifest{"云岫问道录",
                          "2024-10-07 09:15:00",
                          {{"玩家修为.ini", 12, std::string(64, 'a')},
                           {"修仙宗门/宗门 成员.ini", 0, std::string(64, '0')}}};
  std::string text = ManifestText(manifest);
  std::optional<BackupManifest> back = ParseManifest(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->folderName, manifest.folderName);
  EXPECT_EQ(back->copiedAt, manifest.copiedAt);
  ASSERT_EQ(back->files.size(), 2u);
  EXPECT_EQ(back->files[1].path, "修仙宗门/宗门 成员.ini");
  EXPECT_EQ(back->files[0].size, 12u);

  // The last "0000" begins 60 digits into the second file's checksum, so the cut leaves 60 of its
  // 64 digits and drops the size and path. The extra line below is well formed in itself and must
  // still be refused.
  std::string cut = text.substr(0, text.rfind("0000"));  // the last line torn
  std::string extra = text + std::string(64, 'b') + " 1 多余.ini\r\n";
  std::string badHex = text;
  badHex.replace(badHex.find(std::string(64, 'a')), 1, "G");
  for (const std::string& broken : {cut, extra, badHex, std::string()}) {
    EXPECT_FALSE(ParseManifest(broken)) << broken;
  }
}

}  // namespace
}  // namespace yx::test
