/*
 * Restores a data folder from an hour's backup and checks both the folder and the message shown to
 * the operator. The fixture makes a backup holding 修为 100 and then moves the live value on to 999,
 * so reading that value tells whether a restore took place. A successful restore renames the old
 * folder aside and leaves the backup where it is; a refused one must leave 999 in place. Most
 * tests call the restore with a fixed time, which makes the aside name predictable, and the last
 * one goes through the command line.
 */
#include "admin/folder_restore.h"

#include <filesystem>
#include <functional>

#include "admin/admin_commands.h"
#include "backup/backup_fixture.h"
#include "backup/backup_manifest.h"
#include "lifecycle/folder_in_use.h"
#include "store/journal.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

// The folder name has the full-width colon, as Windows does not allow ":" in file names.
constexpr const char* kHour = "修仙备份/2024-10-7/9：00";
// When the restore runs: the name the old folder is kept under.
constexpr LocalDateTime kLater{2024, 10, 7, 11, 5, 9, 0};
// Built from kLater with each part padded: 2024, 10, 7 and 11, 5, 9 give 20241007-110509. Changing
// one constant means changing the other.
constexpr const char* kAside = "插件数据/云岫问道录.恢复前.20241007-110509";

// A pass's copy of the hour holding 修为 100, and the data folder moved on to 999 since, with
// the plug-in disabled.
class FolderRestoreTest : public ConsoleTest {
 protected:
  // The steps live in a method of their own because ASSERT returns from its function, which
  // GoogleTest allows only where the return type is void.
  FolderRestoreTest() { FreshBackup(); }
  // A pass replaces the hour's copy and manifest.
  void FreshBackup() {
    Put(files::kCultivation, files::kCultivationSection, "1", "100");
    StopSignal stop;
    // Has to run between the two Puts: the copy must catch 100, and the 999 that follows must
    // exist only in the live folder.
    EXPECT_TRUE(RunBackupPass(store_, stop).ok);
    Put(files::kCultivation, files::kCultivationSection, "1", "999");
    ASSERT_TRUE(store_.Checkpoint()) << "as Disable leaves the folder";
  }
  // The backup path is relative to the temporary folder, while the target is the store's own
  // folder.
  admin::RestoreOutcome Restore(std::string_view backup = kHour) {
    return admin::RestoreBackup(temp_.PathOf(backup), store_.folder(), kLater);
  }
  std::string Points() { return Get(files::kCultivation, files::kCultivationSection, "1"); }
};

// Two plug-ins (two hosts) may hold one folder at once; it stays refused until both let go.
TEST_F(FolderRestoreTest, RefusedWhileAnyPluginHoldsTheFolderAndDoneWhenFree) {
  FolderHold plugin;
  FolderHold second;
  ASSERT_TRUE(plugin.Hold(store_.folder()));
  ASSERT_TRUE(second.Hold(store_.folder()));
  admin::RestoreOutcome refused = Restore();
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "插件正在使用 " + temp_.PathOf("插件数据/云岫问道录") +
                                 "（已启用），没有恢复。请先在宿主里停用插件（Disable），再恢复");
  // Released in the opposite order to the holds, so the refusal below rests on the first hold
  // alone. A check that noticed only the latest holder would let the restore through.
  second.Release();
  EXPECT_FALSE(Restore().ok) << "the first still holds it";
  EXPECT_EQ(Points(), "999");

  plugin.Release();
  admin::RestoreOutcome done = Restore();
  ASSERT_TRUE(done.ok) << done.message;
  EXPECT_EQ(Points(), "100") << "the state of that hour";
  std::string target = temp_.PathOf("插件数据/云岫问道录");
  std::string aside = temp_.PathOf(kAside);
  // The full message is compared because the operator needs its parts to undo the restore: the
  // target, the aside name and the order of the renames.
  EXPECT_EQ(done.message,
            "已用备份 " + temp_.PathOf(std::string(kHour) + "/云岫问道录") +
                "（备份时间 2024-10-07 09:15:00，3 个文件，与清单相符）恢复了数据目录 " + target +
                "。\n原来的数据目录改名保存为 " + aside + "。\n要撤销：先停用插件，把 " + target +
                " 删除或改名，再把 " + aside + " 改名回 云岫问道录。\n" +
                "插件下次启用（Enable）时就用恢复的数据。\n");
  EXPECT_EQ(platform::GbkToUtf8(*temp_.ReadFile(std::string(kAside) + "/玩家修为.ini")),
            "[修为]\r\n1=999\r\n")
      << "the old folder is kept whole";
  // The name with 恢复中 must not be left behind once the restore has succeeded.
  EXPECT_FALSE(temp_.Exists("插件数据/云岫问道录.恢复中"));
  EXPECT_TRUE(temp_.Exists(std::string(kHour) + "/云岫问道录/玩家修为.ini")) << "backup stays";
}

TEST_F(FolderRestoreTest, TakesTheCopyInsideTheHourFolderToo) {
  // The closing slash belongs to the test: the copy's own folder must be recognised with it, and
  // its manifest found one level up.
  admin::RestoreOutcome done = Restore(std::string(kHour) + "/云岫问道录/");
  ASSERT_TRUE(done.ok) << done.message;
  EXPECT_EQ(Points(), "100");
  // Runs at the same kLater as the first restore, so the aside name is already taken and the
  // folder goes to the one ending in "-2".
  admin::RestoreOutcome again = Restore();
  ASSERT_TRUE(again.ok) << again.message;
  EXPECT_TRUE(temp_.Exists(std::string(kAside) + "-2")) << "a second aside name, not a clash";
}

// The hour as people type it, with ":" for the folder's "：" (in the copy's path too).
TEST_F(FolderRestoreTest, TakesAnHourTypedWithAPlainColon) {
  for (const char* typed : {"修仙备份/2024-10-7/9:00", "修仙备份/2024-10-7/9:00/云岫问道录"}) {
    SCOPED_TRACE(typed);
    // Puts the live value back to 999 for each spelling; otherwise the second round would read the
    // 100 left by the first.
    FreshBackup();
    admin::RestoreOutcome done = Restore(typed);
    ASSERT_TRUE(done.ok) << done.message;
    EXPECT_EQ(Points(), "100");
  }
}

// A date folder holds the hours to choose from; nothing is restored.
TEST_F(FolderRestoreTest, ListsTheHoursOfADateFolder) {
  // Has a copy but no manifest, so the list must still show this hour and mark it as one that
  // cannot be restored.
  temp_.MakeDirectory("修仙备份/2024-10-7/15：00/云岫问道录");  // a pass stopped part-way
  admin::RestoreOutcome refused = Restore("修仙备份/2024-10-7");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, temp_.PathOf("修仙备份/2024-10-7") +
                                 " 是一个日期文件夹，请选其中一个小时文件夹来恢复：\n  " +
                                 temp_.PathOf(kHour) + "\n  " +
                                 temp_.PathOf("修仙备份/2024-10-7/15：00") +
                                 "（没有备份清单，不完整，不能恢复）");
  EXPECT_EQ(Points(), "999");
}

// Records the old folder's journal still held belong to the state given up; they stay with it.
TEST_F(FolderRestoreTest, LeavesTheOldJournalWithTheOldFolder) {
  // The text after the header is no encoded record, yet the restore still has to mention it: bytes
  // beyond the header are enough.
  const std::string records = EncodeJournalHeader({}) + "records";
  temp_.WriteFile(Data("store.journal"), records);
  admin::RestoreOutcome done = Restore();
  ASSERT_TRUE(done.ok) << done.message;
  EXPECT_NE(
      done.message.find("原目录的日志（store.journal）里还有未写进数据文件的命令记录；它们留在 " +
                        temp_.PathOf(kAside) + " 里，不会加到恢复的数据上。\n"),
      std::string::npos)
      << done.message;
  EXPECT_EQ(temp_.ReadFile(std::string(kAside) + "/store.journal"), records);
  // Compared with the backup's journal, so a restore that carried the old folder's journal over
  // would fail here.
  EXPECT_EQ(temp_.ReadFile(Data("store.journal")),
            temp_.ReadFile(std::string(kHour) + "/云岫问道录/store.journal"))
      << "the backup's";
}

// Each refusal leaves the data folder as it was.
TEST_F(FolderRestoreTest, RefusesWhatItCannotTrust) {
  std::string copy = std::string(kHour) + "/云岫问道录/";
  std::string manifest = std::string(kHour) + "/" + std::string(kManifestFile);
  struct Case {
    std::string name;
    // Runs after a new backup has been made, so it damages a complete copy and the refusal can be
    // traced to that one change.
    std::function<void()> plant;
    std::string backup;
    std::string folder;
    // Only the beginning of the message is compared, since several messages go on with details.
    std::string expectedStart;
  } cases[] = {
      {"a manifest naming a folder elsewhere",
       [&] {
         std::optional<BackupManifest> read = ReadManifest(temp_.PathOf(kHour));
         // Three steps up from the hour folder is the temporary root, so this name leads back to
         // the live data folder. A restore that joined it to the hour's path would take the live
         // folder for the backup.
         read->folderName = "../../../插件数据/云岫问道录";
         WriteManifest(temp_.PathOf(kHour), *read);
       },
       kHour, store_.folder(), "备份清单写的文件夹名 ../../../插件数据/云岫问道录 不是"},
      {"a manifest naming an absolute folder",
       [&] {
         std::optional<BackupManifest> read = ReadManifest(temp_.PathOf(kHour));
         read->folderName = temp_.PathOf("插件数据");
         WriteManifest(temp_.PathOf(kHour), *read);
       },
       kHour, store_.folder(), "备份清单写的文件夹名 " + temp_.PathOf("插件数据") + " 不是"},
      {"a file larger than any data file",
       [&] {
         std::optional<BackupManifest> read = ReadManifest(temp_.PathOf(kHour));
         // Claims 2^40 bytes in the manifest while the file itself stays small. The braces make
         // the 1 a 64-bit value before the shift, which would overflow an int.
         read->files[0].size = uint64_t{1} << 40;
         WriteManifest(temp_.PathOf(kHour), *read);
       },
       kHour, store_.folder(), "备份里的 "},
      {"a torn copy", [&] { temp_.WriteFile(copy + "玩家修为.ini", "[修"); }, kHour,
       store_.folder(),
       temp_.PathOf(copy.substr(0, copy.size() - 1)) +
           " 与备份清单不符，没有恢复：\n  大小不符：玩家修为.ini"},
      {"no manifest", [&] { std::filesystem::remove(Utf8Path(temp_.PathOf(manifest))); }, kHour,
       store_.folder(), "在 " + temp_.PathOf(kHour) + " 找不到备份清单（备份清单.txt）"},
      {"a broken manifest", [&] { temp_.WriteFile(manifest, "云岫问道录备份清单\r\n"); }, kHour,
       store_.folder(), "备份清单 " + temp_.PathOf(manifest) + " 已损坏"},
      {"no backup", [] {}, "修仙备份/2024-10-8/9：00", store_.folder(),
       "找不到备份文件夹：" + temp_.PathOf("修仙备份/2024-10-8/9：00")},
      {"not a data folder", [] {}, kHour, temp_.PathOf("插件数据"),
       temp_.PathOf("插件数据") + " 不像云岫问道录的数据目录"},
      {"a backup inside the data folder",
       [&] {
         StopSignal stop;
         // A restore renames the data folder, which would carry a backup inside it away under the
         // aside name. This copy stays in the folder afterwards, so a case added below would start
         // with it present.
         CopyFolderInto(temp_.PathOf(kHour), store_.folder(), {}, stop);
       },
       Data("9：00"), store_.folder(),
       "备份 " + temp_.PathOf(Data("9：00")) + " 在数据目录 " +
           temp_.PathOf("插件数据/云岫问道录") + " 里面"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the copy and manifest the previous case damaged; without it a case could be refused
    // for its predecessor's reason.
    FreshBackup();
    c.plant();
    admin::RestoreOutcome refused = admin::RestoreBackup(temp_.PathOf(c.backup), c.folder, kLater);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message.substr(0, c.expectedStart.size()), c.expectedStart)
        << refused.message;
    EXPECT_EQ(Points(), "999");
    // A missing aside folder shows that the refusal came before anything was renamed, not that a
    // rename was undone.
    EXPECT_FALSE(temp_.Exists(kAside));
  }
}

// A link in a backup copy may lead anywhere: the restore neither compares, copies nor follows
// it, and says so.
TEST_F(FolderRestoreTest, NeverImportsWhatALinkInTheCopyLeadsTo) {
  temp_.WriteFile("别处/外面.ini", "[s]\r\nk=1\r\n");
  // Placed inside the copy after the pass, so the manifest knows nothing of it. The restore still
  // succeeds: a link is left out and named, not treated as a mismatch.
  if (!temp_.MakeLink(std::string(kHour) + "/云岫问道录/链接", temp_.PathOf("别处"))) {
    GTEST_SKIP() << "no links here";
  }
  admin::RestoreOutcome restored = Restore();
  ASSERT_TRUE(restored.ok) << restored.message;
  EXPECT_NE(restored.message.find("备份里的链接没有恢复（链接可能指向备份之外）：链接"),
            std::string::npos)
      << restored.message;
  EXPECT_FALSE(temp_.Exists("插件数据/云岫问道录/链接"));
  EXPECT_EQ(Points(), "100");
}

// The copy itself a link to a folder elsewhere: nothing of it is taken.
TEST_F(FolderRestoreTest, RefusesACopyThatIsALink) {
  const std::string copy = std::string(kHour) + "/云岫问道录";
  temp_.MakeDirectory("别处");
  // The real copy moves away and a link takes its place, so the files behind it still agree with
  // the manifest. The link itself is then the one ground for refusal.
  std::filesystem::rename(Utf8Path(temp_.PathOf(copy)), Utf8Path(temp_.PathOf("别处/云岫问道录")));
  if (!temp_.MakeLink(copy, temp_.PathOf("别处/云岫问道录"))) GTEST_SKIP() << "no links here";
  admin::RestoreOutcome refused = Restore();
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("是一个链接"), std::string::npos) << refused.message;
  EXPECT_EQ(Points(), "999");
}

// Success goes to the output with status 0, refusal to the error text with status 1, and the other
// stream stays empty each time.
TEST_F(FolderRestoreTest, TheCommandLineSaysWhatHappened) {
  admin::AdminOutput output;
  EXPECT_EQ(admin::RunAdmin({"restore", temp_.PathOf(kHour), store_.folder()}, output), 0);
  EXPECT_NE(output.out.find("要撤销"), std::string::npos);
  EXPECT_EQ(output.error, "");
  EXPECT_EQ(Points(), "100");

  FolderHold plugin;
  ASSERT_TRUE(plugin.Hold(store_.folder()));
  admin::AdminOutput refused;
  EXPECT_EQ(admin::RunAdmin({"restore", temp_.PathOf(kHour), store_.folder()}, refused), 1);
  // The command line turns paths into the system's form, unlike the message RestoreBackup returns,
  // so the expected path is converted here.
  EXPECT_NE(refused.error.find("插件正在使用 " +
                               platform::PathForPeople(temp_.PathOf("插件数据/云岫问道录"))),
            std::string::npos)
      << "paths as the system prints them: " << refused.error;
  EXPECT_EQ(refused.out, "");
}

}  // namespace
}  // namespace yx::test
