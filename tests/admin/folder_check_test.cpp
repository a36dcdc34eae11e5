/*
 * Runs the operator's check command on small data folders and compares its exit status and printed
 * lines. The fixture writes a folder without faults, and a test then overwrites or adds files, so
 * what check prints comes from that change. A table holds single mistakes with the one line
 * expected for each; its encoding rows also run --fix and look at the re-saved file and the kept
 * original. Separate tests cover the journal, links, control characters and folders that are not
 * the game's. Status 0 means nothing found, 1 means findings, and 2 means the folder was refused.
 */
#include "admin/folder_check.h"

#include <filesystem>
#include <optional>

#include "admin_fixture.h"
#include "lifecycle/folder_in_use.h"
#include "store/journal.h"
#include "store/store.h"

namespace yx::test {
namespace {

// GoogleTest builds a new fixture for each test, so a file overwritten by one test is back in its
// first state for the next. A change to these files must keep them in agreement, or the counts of
// findings below shift.
class FolderCheckTest : public AdminTest {
 protected:
  // Four players, two sects that agree with their members.
  FolderCheckTest() {
    // The counter equals the highest PlayerId given, which is the lowest value check accepts: with
    // D=4 a count of 3 would hand number 4 out again.
    WriteData("修仙ID.ini", "[修仙ID]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\n[当前ID数]\r\n当前ID数=4\r\n");
    // The -5 is deliberate: a minus sign belongs to a whole number, so a negative value is no
    // finding.
    WriteData("玩家修为.ini", "[修为]\r\n1=100\r\n2=200\r\n3=0\r\n4=-5\r\n");
    // A comment line and a blank line are legal in a data file. The other players have no entry
    // here, and that is no finding either.
    WriteData("玩家灵石.ini", "; 手工备注\r\n[灵石]\r\n1=5\r\n\r\n");
    WriteData("修炼CD.ini", "[修炼CD]\r\n1=1728263700\r\n");
    WriteData("修仙设置/获得修为.ini", "[获得修为]\r\n下限=2500\r\n上限=5000\r\n");
    // Each record has to match the member lists written next: sect 1 counts 2 and lists |1|2|,
    // sect 2 counts 1 and lists |4|, and each 宗主ID stands in its own list.
    WriteData("修仙宗门/宗门信息.ini",
              "[宗门数]\r\n当前宗门数=2\r\n"
              "[1]\r\n宗门ID=1\r\n宗门名称=青云\r\n宗门人数=2\r\n宗主ID=1\r\n宗门等级=1\r\n"
              "[2]\r\n宗门ID=2\r\n宗门名称=合欢\r\n宗门人数=1\r\n宗主ID=4\r\n宗门等级=1\r\n");
    WriteData("修仙宗门/宗门成员.ini", "[1]\r\n宗门成员=|1|2|\r\n[2]\r\n宗门成员=|4|\r\n");
    // Player 3 has keys with empty values, which read as belonging to no sect. He must therefore
    // stay out of both member lists.
    WriteData(
        "修仙宗门/玩家宗门.ini",
        "[是否有宗门]\r\n1=真\r\n2=真\r\n3=\r\n4=真\r\n[玩家宗门]\r\n1=1\r\n2=1\r\n3=\r\n4=2\r\n");
    // An empty journal holds neither records nor a torn tail, so check has nothing to say about
    // it.
    WriteData("store.journal", "");
  }
};

// The baseline for the tests below. It also shows that settings files the fixture leaves out, such
// as 主人ID.ini and 部署.ini, are not reported when absent.
TEST_F(FolderCheckTest, ACleanFolderPasses) {
  AdminRun run = Run({"check", DataFolder()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "没有发现问题\n");
  EXPECT_EQ(run.error, "");
}

// Eight planted files give nine findings, because the longer member list is at odds with two other
// records. The whole output is compared, so the order of the findings is part of what is tested.
TEST_F(FolderCheckTest, NamesSeveralFaultsAtOnce) {
  // The bad line is the third of the file, and the message counts lines from the top of the file,
  // not from the section.
  WriteData("玩家灵石.ini", "[灵石]\r\n1=5\r\n这一行不是条目\r\n");
  WriteData("修炼CD.ini", "1=0\r\n[修炼CD]\r\n1=1728263700\r\n");
  WriteData("玩家修为.ini", "[修为]\r\n1=100\r\n2=200\r\n3=12abc\r\n4=0\r\n");
  // E holds 5 while the counter stays at 4, so the next new player would get 5 as well. The advice
  // names the highest number in use, 5.
  WriteData("修仙ID.ini",
            "[修仙ID]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\n[当前ID数]\r\n当前ID数=4\r\n");
  // Adding player 3 to sect 1 causes two findings: his own entry is empty, and the record still
  // says 2 members where the list now has 3.
  WriteData("修仙宗门/宗门成员.ini", "[1]\r\n宗门成员=|1|2|3|\r\n[2]\r\n宗门成员=|4|\r\n");
  // Leader 3 is missing from sect 2's list |4|. The records also lack a name and a level here, and
  // check does not report that.
  WriteData("修仙宗门/宗门信息.ini",
            "[宗门数]\r\n当前宗门数=2\r\n"
            "[1]\r\n宗门ID=1\r\n宗门人数=2\r\n宗主ID=1\r\n"
            "[2]\r\n宗门ID=2\r\n宗门人数=1\r\n宗主ID=3\r\n");
  WriteData("玩家修为.ini.yxtmp.123.0", "[修为]\r\n");
  // These ten bytes form no complete record, so check reports all ten as a torn tail.
  WriteData("store.journal", "0123456789");

  AdminRun run = Run({"check", DataFolder()});
  EXPECT_EQ(run.status, 1);
  // Paths are shown with "\" on Windows.
  EXPECT_EQ(
      run.out,
      platform::PathForPeople(
          "修炼CD.ini 第1行：在第一个节之前，插件读不到：1=0\n"
          "玩家灵石.ini [灵石] 第3行：不是条目（没有“=”）：这一行不是条目\n"
          "玩家修为.ini [修为] 3：应为整数，现在是“12abc”：只写数字（可带负号）\n"
          "修仙ID.ini [当前ID数] 当前ID数：玩家计数 4 小于已用的玩家ID 5（修仙ID.ini [修仙ID] E），"
          "新玩家会拿到用过的号码：改成 当前ID数=5\n"
          "修仙宗门/宗门成员.ini [1] 宗门成员：名单上的玩家 3，自己的宗门记录"
          "（修仙宗门/玩家宗门.ini [玩家宗门]）是“”\n"
          "修仙宗门/宗门信息.ini [1] 宗门人数：记为 2，成员名单有 3 人\n"
          "修仙宗门/宗门信息.ini [2] 宗主ID：宗主 3 不在本宗的成员名单里（修仙宗门/宗门成员.ini）\n"
          "store.journal：日志末尾有 10 "
          "字节不是完整的记录（写到一半时进程停了，那条命令没有回复过）；"
          "插件下次启用（Enable）时会丢弃它们\n"
          "玩家修为.ini.yxtmp.123.0：写入中断后留下的临时文件，插件不再用它，可以删除\n"
          "发现 9 处问题\n"));
}

// One mistake an operator makes, planted in the clean folder: a file's new bytes (nullopt
// removes it), the one line check prints, its exit status; for a file check --fix re-saves,
// the bytes it must hold afterwards. "<DIR>" stands for the data folder; paths are shown with
// "\" on Windows.
struct Planted {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  // Relative to the data folder, with "/" separators; the expected output starts with this path.
  const char* file;
  // Written to disk as they stand, with no conversion. Rows whose mistake is not the encoding
  // therefore pass their text through Gbk.
  std::optional<std::string> bytes;
  std::string line;  // the file's path as shown comes first, then this
  // A row with 0 expects the verdict that nothing was found, and its line is not looked at.
  int status = 1;
  // When empty, the test ends after the plain check and never runs --fix.
  std::optional<std::string> fixed = std::nullopt;
};

// Called while the table below is being initialised, before main runs, so it cannot lean on
// anything a test sets up.
std::string Gbk(std::string_view utf8) { return platform::Utf8ToGbk(utf8); }

// As Notepad saves "Unicode": a little-endian mark, then each UTF-16 unit low byte first.
std::string Utf16WithMark(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    // "[" is 0x005B and becomes the bytes 5B 00. The string keeps such zero bytes because they are
    // appended one at a time; a C string would end at the first.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Each row must yield exactly one finding on top of the clean folder, so a planted file has to
// stay right in all other respects. MasterAsRegisteredPasses is the row without a mistake: master
// "b" matches the player registered as "B", so letter case does not count.
// SettingsWithAByteOrderMark ends its last line with a bare "\n" and expects the same after --fix:
// the conversion drops the mark and leaves line ends alone.
const Planted kPlanted[] = {
    {"MasterInUtf8", "修仙设置/主人ID.ini", "[主人ID]\r\n主人ID=A\r\n",
     "：文件是 UTF-8 编码，插件只读 GBK，里面的设置和数据都读不到：运行 yunxiu-admin check --fix "
     "数据目录 把它转成 GBK（或在记事本“另存为”里把编码选为 ANSI）",
     1, Gbk("[主人ID]\r\n主人ID=A\r\n")},
    {"SettingsWithAByteOrderMark", "修仙设置/获得修为.ini",
     "\xEF\xBB\xBF[获得修为]\r\n下限=1\r\n上限=2\n",
     "：文件是 UTF-8（带 BOM） 编码，插件只读 GBK，里面的设置和数据都读不到：运行 yunxiu-admin "
     "check --fix 数据目录 把它转成 GBK（或在记事本“另存为”里把编码选为 ANSI）",
     1, Gbk("[获得修为]\r\n下限=1\r\n上限=2\n")},
    {"DeploymentInUtf8", "修仙设置/部署.ini", "[部署]\r\n备份保留天数=7\r\n",
     "：文件是 UTF-8 编码，插件只读 GBK，里面的设置和数据都读不到：运行 yunxiu-admin check --fix "
     "数据目录 把它转成 GBK（或在记事本“另存为”里把编码选为 ANSI）",
     1, Gbk("[部署]\r\n备份保留天数=7\r\n")},
    {"RewardsInUtf16", "修仙设置/获得灵石.ini",
     Utf16WithMark(u"[获得灵石]\r\n下限=1\r\n上限=2\r\n"),
     "：文件是 UTF-16（记事本的“Unicode”） 编码，插件只读 GBK，里面的设置和数据都读不到：运行 "
     "yunxiu-admin check --fix 数据目录 把它转成 GBK（或在记事本“另存为”里把编码选为 ANSI）",
     1, Gbk("[获得灵石]\r\n下限=1\r\n上限=2\r\n")},
    {"MasterWithAWrongExtension", "修仙设置/主人ID.txt", Gbk("[主人ID]\r\n主人ID=A\r\n"),
     "：文件名不是 主人ID.ini，插件找不到它：把文件改名为 " +
         platform::PathForPeople("修仙设置/主人ID.ini") +
         "（在资源管理器里打开“文件扩展名”显示，才看得到真正的名字）"},
    {"DeploymentWithoutAnExtension", "修仙设置/部署", Gbk("[部署]\r\n备份保留天数=7\r\n"),
     "：文件名不是 部署.ini，插件找不到它：把文件改名为 " +
         platform::PathForPeople("修仙设置/部署.ini") +
         "（在资源管理器里打开“文件扩展名”显示，才看得到真正的名字）"},
    {"MasterInTheDataFolderItself", "主人ID.ini", Gbk("[主人ID]\r\n主人ID=A\r\n"),
     "：设置文件要放在 修仙设置 文件夹里，插件不读这里的：把它移到 " +
         platform::PathForPeople("修仙设置/主人ID.ini")},
    {"MasterSectionMisnamed", "修仙设置/主人ID.ini", Gbk("[主人]\r\n主人ID=A\r\n"),
     " [主人ID] 主人ID：缺少这一项（主人命令对谁都不生效；用 yunxiu-admin master 数据目录 "
     "UserOpenId 写入）：在 [主人ID] 下加一行 主人ID=…"},
    {"MasterNobodyIsRegisteredBy", "修仙设置/主人ID.ini", Gbk("[主人ID]\r\n主人ID=Z9\r\n"),
     " [主人ID] 主人ID：“Z9”不是已登记玩家的 UserOpenId（修仙ID.ini 里没有），主人命令不会生效：用 "
     "yunxiu-admin ids 数据目录 找到自己的 UserOpenId，再用 yunxiu-admin master 写入"},
    {"MasterEmpty", "修仙设置/主人ID.ini", Gbk("[主人ID]\r\n主人ID=\r\n"),
     " [主人ID] 主人ID：是空的，主人命令对谁都不生效：用 yunxiu-admin master 数据目录 UserOpenId "
     "写入"},
    {"MasterAsRegisteredPasses", "修仙设置/主人ID.ini", Gbk("[主人ID]\r\n主人ID=b\r\n"), "", 0},
    {"MasterSavedAsText", "修仙设置/主人ID.ini.txt", Gbk("[主人ID]\r\n主人ID=A\r\n"),
     "：文件名多了“.txt”（记事本保存时加上的），插件找不到它：把文件改名为 修仙设置/主人ID.ini"},
    {"LowerBoundAboveUpper", "修仙设置/获得修为.ini",
     Gbk("[获得修为]\r\n下限=6000\r\n上限=5000\r\n"),
     " [获得修为]：下限 6000 大于上限 5000：把下限改得不大于上限"},
    {"BoundWithAUnit", "修仙设置/获得修为.ini", Gbk("[获得修为]\r\n下限=3000元\r\n上限=5000\r\n"),
     " [获得修为] 下限：应为整数，现在是“3000元”：只写数字（可带负号）"},
    {"UpperBoundMissing", "修仙设置/获得修为.ini", Gbk("[获得修为]\r\n下限=3000\r\n"),
     " [获得修为] 上限：缺少这一项（插件按默认值 5000 算）：在 [获得修为] 下加一行 上限=…"},
    {"BackupSwitchNeitherTrueNorFalse", "修仙设置/修仙备份.ini", Gbk("[修仙备份]\r\n状态=开\r\n"),
     " [修仙备份] 状态：“开”既不是“真”也不是“假”，自动备份按关闭算：写成 状态=真 或 状态=假"},
    {"RetentionDaysWithAUnit", "修仙设置/部署.ini", Gbk("[部署]\r\n备份保留天数=7天\r\n"),
     " [部署] 备份保留天数：“7天”不是至少为 1 的整数，旧备份会全部保留：只写天数，如 "
     "备份保留天数=7"},
    {"RetentionDaysZero", "修仙设置/部署.ini", Gbk("[部署]\r\n备份保留天数=0\r\n"),
     " [部署] 备份保留天数：“0”不是至少为 1 的整数，旧备份会全部保留：只写天数，如 备份保留天数=7"},
    {"DeploymentKeyMisspelt", "修仙设置/部署.ini", Gbk("[部署]\r\n备份天数=7\r\n"),
     " [部署] 备份天数：插件不认识这个键（认识的是 "
     "欢迎模板ID、欢迎按钮ID、备份目录、备份保留天数）："
     "检查拼写"},
    {"DeploymentSectionMisnamed", "修仙设置/部署.ini", Gbk("[备份]\r\n备份目录=D:/备份\r\n"),
     " [备份]：插件只读 [部署] 节，这一节的设置都不生效：把它们移到 [部署] 下"},
    {"BackupFolderUnderAFile", "修仙设置/部署.ini",
     Gbk("[部署]\r\n备份目录=<DIR>/玩家灵石.ini/备份\r\n"),
     " [部署] 备份目录：无法建立备份文件夹 <DIR>/玩家灵石.ini/备份（<DIR>/玩家灵石.ini "
     "是一个文件），"
     "自动备份会失败：改成一个能建立的文件夹"},
    {"DuelTimeNotANumber", "切磋CD.ini", Gbk("[切磋时间]\r\n2=昨天\r\n"),
     " [切磋时间] 2：应为整数，现在是“昨天”：只写数字（可带负号）"},
    {"ChallengedTimeNotANumber", "切磋CD.ini", Gbk("[被切磋时间]\r\n3=1700000000秒\r\n"),
     " [被切磋时间] 3：应为整数，现在是“1700000000秒”：只写数字（可带负号）"},
    {"PlayerFileMissing", "修仙ID.ini", std::nullopt,
     "：文件不存在，而其他文件里还有玩家的条目（玩家ID 用到 4）；所有玩家会被当作新人重新编号，"
     "拿到别人的玩家ID：停用插件，从备份恢复（yunxiu-admin restore）或找回这个文件"},
    {"PlayerCounterMissing", "修仙ID.ini", Gbk("[修仙ID]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\n"),
     " [当前ID数] 当前ID数：缺少玩家计数，而玩家ID 已用到 4（修仙ID.ini [修仙ID] D），"
     "新玩家会拿到用过的号码：改成 当前ID数=4"},
    {"PlayerCounterLowered", "修仙ID.ini",
     Gbk("[修仙ID]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\n[当前ID数]\r\n当前ID数=2\r\n"),
     " [当前ID数] 当前ID数：玩家计数 2 小于已用的玩家ID 4（修仙ID.ini [修仙ID] D），"
     "新玩家会拿到用过的号码：改成 当前ID数=4"},
    {"SectCounterLowered", "修仙宗门/宗门信息.ini",
     Gbk("[宗门数]\r\n当前宗门数=1\r\n"
         "[1]\r\n宗门ID=1\r\n宗门名称=青云\r\n宗门人数=2\r\n宗主ID=1\r\n宗门等级=1\r\n"
         "[2]\r\n宗门ID=2\r\n宗门名称=合欢\r\n宗门人数=1\r\n宗主ID=4\r\n宗门等级=1\r\n"),
     " [宗门数] 当前宗门数：宗门计数 1 小于已用的宗门ID 2，新宗门会拿到用过的号码：改成 "
     "当前宗门数=2"},
};

// Adds the table rows to the clean fixture, so each row runs as a test of its own on a new folder.
class PlantedMistakeTest : public FolderCheckTest, public ::testing::WithParamInterface<Planted> {
 protected:
  std::string WithFolder(std::string text, const std::string& folder) const {
    // Replaces the first mark and searches again from the start until none is left; 5 is the
    // length of "<DIR>". The folder's path must not contain the mark itself, or the loop would not
    // end.
    for (size_t at; (at = text.find("<DIR>")) != std::string::npos;) text.replace(at, 5, folder);
    return text;
  }
};

TEST_P(PlantedMistakeTest, CheckNamesItInOneLine) {
  const Planted& planted = GetParam();
  // Spelled without the closing slash of kDataName, because the rows write the slash after "<DIR>"
  // themselves.
  const std::string data = temp_.PathOf("插件数据/云岫问道录");
  const std::string relative = std::string(kDataName) + planted.file;
  if (planted.bytes) {
    // The folder goes into the file as GBK, since the planted bytes are GBK, but into the expected
    // line as UTF-8, like the program's output. Mixing them up would break the row that uses
    // "<DIR>".
    temp_.WriteFile(relative, WithFolder(*planted.bytes, Gbk(data)));
  } else {
    std::filesystem::remove(Utf8Path(temp_.PathOf(relative)));
  }
  AdminRun run = Run({"check", DataFolder()});
  EXPECT_EQ(run.status, planted.status);
  // PathForPeople is applied to the whole joined line, so paths in the middle of a message get the
  // system's separators too. Rows that already converted a path pass through it twice.
  const std::string expected =
      planted.status == 0 ? "没有发现问题\n"
                          : platform::PathForPeople(planted.file + WithFolder(planted.line, data)) +
                                "\n发现 1 处问题\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.error, "");
  if (!planted.fixed) return;

  // --fix runs after the plain check, which shows that the check alone reported the file and had
  // not converted it yet.
  AdminRun fixed = Run({"check", DataFolder(), "--fix"});
  // Told by the byte order mark of the planted bytes; it selects both the suffix of the kept
  // original and the encoding named in the output.
  const bool utf16 = planted.bytes->starts_with("\xFF\xFE");
  EXPECT_EQ(fixed.status, 0) << fixed.out;
  EXPECT_EQ(temp_.ReadFile(relative), *planted.fixed);
  // The original is kept beside the file, byte for byte, under a name no check reads.
  std::vector<std::string> kept;
  for (const auto& [name, bytes] : temp_.Files()) {
    // Only the start of the kept file's name is compared; what follows the suffix is taken from
    // the folder and used in the expected output below.
    if (name.starts_with(relative + (utf16 ? ".UTF-16原件." : ".UTF-8原件."))) {
      kept.push_back(name);
      EXPECT_EQ(bytes, *planted.bytes);
    }
  }
  // Must stop the test on failure, since kept[0] is read next. It also catches a second copy of
  // the original.
  ASSERT_EQ(kept.size(), 1u);
  // The conversion line comes first, then the verdict on the folder as it stands after the
  // conversion. The output names the kept file relative to the data folder, so the kDataName
  // prefix is cut off.
  EXPECT_EQ(fixed.out, platform::PathForPeople(planted.file) + "：已从 " +
                           (utf16 ? "UTF-16（记事本的“Unicode”）"
                            : planted.bytes->starts_with("\xEF\xBB\xBF") ? "UTF-8（带 BOM）"
                                                                         : "UTF-8") +
                           " 转存为 GBK，原文件保存为 " +
                           platform::PathForPeople(kept[0].substr(std::string(kDataName).size())) +
                           "\n没有发现问题\n");
}

// The row's name replaces the index in the test name, so a failure names the mistake and a single
// row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Mistakes, PlantedMistakeTest, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

// A character GBK cannot hold would be lost: --fix leaves that file as it is and says so.
TEST_F(FolderCheckTest, FixKeepsAFileGbkCannotHold) {
  const std::string bytes = "[主人ID]\r\n主人ID=A😀\r\n";
  temp_.WriteFile(std::string(kDataName) + "修仙设置/主人ID.ini", bytes);
  AdminRun run = Run({"check", DataFolder(), "--fix"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.starts_with(platform::PathForPeople("修仙设置/主人ID.ini") +
                                  "：里面有 GBK 写不出的字符，没有转换"))
      << run.out;
  // The bytes must be identical: a conversion that put a substitute for the emoji would have
  // changed the master's id.
  EXPECT_EQ(temp_.ReadFile(std::string(kDataName) + "修仙设置/主人ID.ini"), bytes);
}

// Saved commands the files do not hold yet are told apart from a record a crash cut off.
TEST_F(FolderCheckTest, TellsSavedRecordsFromACutOffTail) {
  JournalEntry change;
  change.file = "玩家修为.ini";
  // The expected text depends on how many records there are and how long they are, not on what the
  // patch would change.
  change.patches.push_back(IniPlan::Patch{10, "99"});
  const std::string record = EncodeJournalRecord({change});
  // Two whole records, then the first 7 bytes of a third. The expected 2 * record.size() leaves
  // out the header, so the byte count covers complete records alone.
  temp_.WriteFile(std::string(kDataName) + "store.journal",
                  EncodeJournalHeader({}) + record + record + record.substr(0, 7));

  AdminRun run = Run({"check", DataFolder()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "store.journal：日志里还有 2 条命令记录（" +
                         std::to_string(2 * record.size()) +
                         " 字节）没有写进数据文件；插件下次启用（Enable）时会先重放它们\n"
                         "store.journal：日志末尾有 7 字节不是完整的记录（写到一半时进程停了，"
                         "那条命令没有回复过）；插件下次启用（Enable）时会丢弃它们\n"
                         "发现 2 处问题\n");
}

// A door serving the folder has records in its journal while it runs: check says so once and
// finds nothing wrong.
TEST_F(FolderCheckTest, RecordsOfAFolderInUseAreExpected) {
  JournalEntry change;
  change.file = "玩家修为.ini";
  change.patches.push_back(IniPlan::Patch{10, "99"});
  temp_.WriteFile(std::string(kDataName) + "store.journal",
                  EncodeJournalHeader({}) + EncodeJournalRecord({change}));
  // Has to stay in scope until check has run. The hold is what turns a pending record from a
  // finding with status 1 into a plain notice with status 0.
  FolderHold served;
  ASSERT_TRUE(served.Hold(DataFolder()));

  AdminRun run = Run({"check", DataFolder()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "这个数据文件夹正被插件或服务使用：日志（store.journal）里的命令记录是正常的，"
            "它停止时会写进数据文件\n没有发现问题\n");
}

// Player 3 claims sect 2, whose list is |4|, and player 4 claims sect 7, which has no record. Sect
// 2 still lists player 4, so his wrong entry is reported from both sides and there are three
// findings.
TEST_F(FolderCheckTest, FindsPlayersTheirSectDoesNotList) {
  WriteData(
      "修仙宗门/玩家宗门.ini",
      "[是否有宗门]\r\n1=真\r\n2=真\r\n3=真\r\n4=真\r\n[玩家宗门]\r\n1=1\r\n2=1\r\n3=2\r\n4=7\r\n");
  // Calls the check directly instead of through the command line, so the lines come without the
  // closing total.
  std::vector<admin::Finding> findings = admin::CheckDataFolder(DataFolder());
  std::vector<std::string> lines;
  for (const admin::Finding& finding : findings) lines.push_back(admin::FindingLine(finding));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                platform::PathForPeople("修仙宗门/宗门成员.ini [2] 宗门成员：名单上的玩家 "
                                        "4，自己的宗门记录（修仙宗门/玩家宗门.ini "
                                        "[玩家宗门]）是“7”"),
                platform::PathForPeople(
                    "修仙宗门/玩家宗门.ini [玩家宗门] 3：属于宗门 2，却不在它的成员名单里"),
                platform::PathForPeople("修仙宗门/玩家宗门.ini [玩家宗门] 4：属于不存在的宗门 7"),
            }));
}

// "]" is a GBK trail byte (of 乚, say): a header must not end inside a character.
TEST_F(FolderCheckTest, ReadsHeadersCharacterByCharacter) {
  // Guards the premise: if the second byte of 乚 were not "]", the rest would pass without testing
  // anything.
  ASSERT_EQ(platform::Utf8ToGbk("乚").substr(1), "]");
  // A reader that looks for "]" byte by byte would end the header in the middle of 乚 and report a
  // broken section name. The line without "=" is there to produce a finding that carries that
  // name.
  WriteData("修仙宗门/宗门职位.ini", "[乚]\r\n1=宗主\r\n坏行\r\n");
  std::vector<admin::Finding> findings = admin::CheckDataFolder(DataFolder());
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].section, "乚");
  EXPECT_EQ(findings[0].key, "第3行");
}

// check --fix re-saves files and check reads them: neither may reach through a link, to the
// folder again (without end) or out of it. The links are named once, in one line.
TEST_F(FolderCheckTest, NamesLinksOnceAndNeverFollowsThem) {
  // Lies outside the data folder and has a byte order mark, so following the link would show
  // twice: as a finding and as changed bytes.
  temp_.WriteFile("别处/外面.ini",
                  "\xef\xbb\xbf[s]\r\nk=1\r\n");  // UTF-8, which --fix would re-save
  // One link leads out of the folder and the other back to its root, where a walk that follows
  // links would go round forever. Creating links can be refused by the system, hence the skip.
  if (!temp_.MakeLink(std::string(kDataName) + "出去", temp_.PathOf("别处")) ||
      !temp_.MakeLink(std::string(kDataName) + "修仙宗门/回环", DataFolder())) {
    GTEST_SKIP() << "no links here";
  }
  AdminRun run = Run({"check", "--fix", DataFolder()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, platform::PathForPeople("修仙宗门/回环") +
                         "、出去：是链接，没有检查，也不会备份"
                         "（链接可能指向数据目录之外）：换成真正的文件或文件夹\n发现 1 处问题\n");
  EXPECT_EQ(temp_.ReadFile("别处/外面.ini"), "\xef\xbb\xbf[s]\r\nk=1\r\n");
}

// A process died before its checkpoint, and the file its last command wrote was edited since:
// check says that the next start merges the command into the edit.
TEST_F(FolderCheckTest, NamesAFileEditedAfterTheJournalsRecords) {
  {
    // The inner block ends this store before the file is overwritten. The command is committed but
    // Checkpoint is not called, so its record is left for check to find in the journal.
    IniStore crashed(DataFolder());
    Store s = crashed.Open();
    ASSERT_TRUE(s.Write("修炼CD.ini", "修炼CD", "2", "1728263800"));
    ASSERT_TRUE(s.Commit().ok);
  }
  WriteData("修炼CD.ini", "; 手工\r\n[修炼CD]\r\n1=1728263700\r\n2=1728263800\r\n");
  AdminRun run = Run({"check", DataFolder()});
  EXPECT_NE(run.out.find("修炼CD.ini：在日志里的命令之后被手工改过：插件下次启用（Enable）时把"),
            std::string::npos)
      << run.out;
}

// A value holding ESC would reach the terminal as a command.
TEST_F(FolderCheckTest, ControlCharactersFromTheFilesAreShownEscaped) {
  // ESC "]0;" up to BEL is the sequence that sets a terminal's window title. In the literal, \x1b
  // ends at "]" because that is no hexadecimal digit.
  WriteData("修炼CD.ini", "[修炼CD]\r\n1=12\x1b]0;x\a\r\n");
  AdminRun run = Run({"check", DataFolder()});
  // Neither raw byte may appear anywhere in the output; the next line makes sure they were escaped
  // and not simply dropped.
  EXPECT_EQ(run.out.find_first_of("\x1b\a"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\\x1b]0;x\\x07"), std::string::npos) << run.out;
}

TEST_F(FolderCheckTest, RefusesAFolderThatIsNoDataFolder) {
  AdminRun missing = Run({"check", temp_.PathOf("无此目录")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.error, "找不到文件夹：" + temp_.PathOf("无此目录") + "\n");
  // This folder exists but is the parent of the data folder, a likely slip when typing the path.
  // Status 2 keeps such a refusal apart from a folder with findings.
  AdminRun other = Run({"check", temp_.PathOf("插件数据")});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.error.find("不像云岫问道录的数据目录"), std::string::npos);
  EXPECT_EQ(other.out, "") << "no verdict on a folder that is not the game's";
}

}  // namespace
}  // namespace yx::test
