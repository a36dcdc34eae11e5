/*
 * Checks what the operator's check command reports about a data folder. The fixture writes a
 * consistent folder, and a test then overwrites single files to plant faults and compares the
 * findings, either as the command's printed text or through CheckDataFolder directly. The files
 * refer to one another (player numbers, sect records, member lists, member counts), so a change to
 * one of them can bring findings about another. Exit status 0 stands for no findings, 1 for
 * findings and 2 for a folder that cannot be checked.
 */
#include "admin/folder_check.h"

#include "admin_fixture.h"
#include "store/journal.h"

namespace yx::test {
namespace {

class FolderCheckTest : public AdminTest {
 protected:
  // Four players, two sects that agree with their members.
  FolderCheckTest() {
    WriteData("修仙ID.ini", "[修仙ID]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\n[当前ID数]\r\n当前ID数=4\r\n");
    // A negative number is still a whole number and must not be reported.
    WriteData("玩家修为.ini", "[修为]\r\n1=100\r\n2=200\r\n3=0\r\n4=-5\r\n");
    // The comment, the blank line and the players without an entry are all legal, so the clean run
    // covers them too.
    WriteData("玩家灵石.ini", "; 手工备注\r\n[灵石]\r\n1=5\r\n\r\n");
    WriteData("修炼CD.ini", "[修炼CD]\r\n1=1728263700\r\n");
    WriteData("修仙设置/获得修为.ini", "[获得修为]\r\n下限=2500\r\n上限=5000\r\n");
    WriteData("修仙宗门/宗门信息.ini",
              "[宗门数]\r\n当前宗门数=2\r\n"
              "[1]\r\n宗门ID=1\r\n宗门名称=青云\r\n宗门人数=2\r\n宗主ID=1\r\n宗门等级=1\r\n"
              "[2]\r\n宗门ID=2\r\n宗门名称=合欢\r\n宗门人数=1\r\n宗主ID=4\r\n宗门等级=1\r\n");
    WriteData("修仙宗门/宗门成员.ini", "[1]\r\n宗门成员=|1|2|\r\n[2]\r\n宗门成员=|4|\r\n");
    // Player 3 has entries with empty values, which count as belonging to no sect.
    WriteData(
        "修仙宗门/玩家宗门.ini",
        "[是否有宗门]\r\n1=真\r\n2=真\r\n3=\r\n4=真\r\n[玩家宗门]\r\n1=1\r\n2=1\r\n3=\r\n4=2\r\n");
    WriteData("store.journal", "");
  }
};

TEST_F(FolderCheckTest, ACleanFolderPasses) {
  AdminRun run = Run({"check", DataFolder()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "没有发现问题\n");
  EXPECT_EQ(run.error, "");
}

TEST_F(FolderCheckTest, NamesEachPlantedFault) {
  WriteData("玩家灵石.ini", "[灵石]\r\n1=5\r\n这一行不是条目\r\n");
  // The entry stands above the first section header, so no section holds it.
  WriteData("修炼CD.ini", "1=0\r\n[修炼CD]\r\n1=1728263700\r\n");
  // ParseInt64 would read "12abc" as 12; the check is stricter and wants the whole value to be a
  // number.
  WriteData("玩家修为.ini", "[修为]\r\n1=100\r\n2=200\r\n3=12abc\r\n4=0\r\n");
  WriteData("修仙ID.ini",
            "[修仙ID]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\n[当前ID数]\r\n当前ID数=4\r\n");
  // Listing player 3 here brings two findings: his own sect record is empty, and the list now has
  // 3 names against a recorded count of 2.
  WriteData("修仙宗门/宗门成员.ini", "[1]\r\n宗门成员=|1|2|3|\r\n[2]\r\n宗门成员=|4|\r\n");
  // Sect 2 names player 3 as its head while its list holds only 4. The names and levels are left
  // out as well, which must bring no finding.
  WriteData("修仙宗门/宗门信息.ini",
            "[宗门数]\r\n当前宗门数=2\r\n"
            "[1]\r\n宗门ID=1\r\n宗门人数=2\r\n宗主ID=1\r\n"
            "[2]\r\n宗门ID=2\r\n宗门人数=1\r\n宗主ID=3\r\n");
  WriteData("玩家修为.ini.yxtmp.123.0", "[修为]\r\n");
  // Ten bytes that form no journal header or record, so all ten are counted as the cut-off tail.
  WriteData("store.journal", "0123456789");

  AdminRun run = Run({"check", DataFolder()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.out,
      "修炼CD.ini 第1行：在第一个节之前，插件读不到：1=0\n"
      "玩家灵石.ini [灵石] 第3行：不是条目（没有“=”）：这一行不是条目\n"
      "玩家修为.ini [修为] 3：应为整数，现在是“12abc”\n"
      "修仙ID.ini [修仙ID] E：玩家ID 5，大于玩家计数 当前ID数=4\n"
      "修仙宗门/宗门成员.ini [1] 宗门成员：名单上的玩家 3，自己的宗门记录"
      "（修仙宗门/玩家宗门.ini [玩家宗门]）是“”\n"
      "修仙宗门/宗门信息.ini [1] 宗门人数：记为 2，成员名单有 3 人\n"
      "修仙宗门/宗门信息.ini [2] 宗主ID：宗主 3 不在本宗的成员名单里（修仙宗门/宗门成员.ini）\n"
      "store.journal：日志末尾有 10 字节不是完整的记录（写到一半时进程停了，那条命令没有回复过）；"
      "插件下次启用（Enable）时会丢弃它们\n"
      "玩家修为.ini.yxtmp.123.0：写入中断后留下的临时文件，插件不再用它，可以删除\n"
      "发现 9 处问题\n");
}

// Saved commands the files do not hold yet are told apart from a record a crash cut off.
TEST_F(FolderCheckTest, TellsSavedRecordsFromACutOffTail) {
  JournalEntry change;
  change.file = "玩家修为.ini";
  change.patches.push_back(IniPlan::Patch{10, "99"});
  const std::string record = EncodeJournalRecord({change});
  // Two whole records, then the first 7 bytes of a third. The report counts the header in neither
  // figure: the pending part is twice the record's size and the tail is 7.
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

TEST_F(FolderCheckTest, FindsPlayersTheirSectDoesNotList) {
  // Player 4 brings two findings, one from each side: sect 2 still lists him while his record says
  // 7, and no sect 7 exists. Player 3 brings one, as sect 2 exists but does not list him.
  WriteData(
      "修仙宗门/玩家宗门.ini",
      "[是否有宗门]\r\n1=真\r\n2=真\r\n3=真\r\n4=真\r\n[玩家宗门]\r\n1=1\r\n2=1\r\n3=2\r\n4=7\r\n");
  std::vector<admin::Finding> findings = admin::CheckDataFolder(DataFolder());
  std::vector<std::string> lines;
  for (const admin::Finding& finding : findings) lines.push_back(admin::FindingLine(finding));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "修仙宗门/宗门成员.ini [2] 宗门成员：名单上的玩家 4，自己的宗门记录"
                       "（修仙宗门/玩家宗门.ini [玩家宗门]）是“7”",
                       "修仙宗门/玩家宗门.ini [玩家宗门] 3：属于宗门 2，却不在它的成员名单里",
                       "修仙宗门/玩家宗门.ini [玩家宗门] 4：属于不存在的宗门 7",
                   }));
}

// "]" is a GBK trail byte (of 乚, say): a header must not end inside a character.
TEST_F(FolderCheckTest, ReadsHeadersCharacterByCharacter) {
  // Guards the premise: without this trail byte the test below would prove nothing.
  ASSERT_EQ(platform::Utf8ToGbk("乚").substr(1), "]");
  WriteData("修仙宗门/宗门职位.ini", "[乚]\r\n1=宗主\r\n坏行\r\n");
  std::vector<admin::Finding> findings = admin::CheckDataFolder(DataFolder());
  // The bad line is there to make a finding, since only a finding shows which section name the
  // reader took.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].section, "乚");
  EXPECT_EQ(findings[0].key, "第3行");
}

TEST_F(FolderCheckTest, RefusesAFolderThatIsNoDataFolder) {
  AdminRun missing = Run({"check", temp_.PathOf("无此目录")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.error, "找不到文件夹：" + temp_.PathOf("无此目录") + "\n");
  // This folder exists but is the parent of the data folder, so the refusal rests on its contents.
  AdminRun other = Run({"check", temp_.PathOf("插件数据")});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.error.find("不像云岫问道录的数据目录"), std::string::npos);
  EXPECT_EQ(other.out, "") << "no verdict on a folder that is not the game's";
}

}  // namespace
}  // namespace yx::test
