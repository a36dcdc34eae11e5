/*
 * Runs the admin command line over a small data folder and checks how players are listed, filtered
 * and reported when none match. The fixture's constructor writes the INI files before each test,
 * and a test then overwrites or removes one when it needs another state. Most checks go through
 * Run and read its status, out and error; the filter table calls ListPlayers directly, since it
 * compares bare player numbers. The statuses expected here are 0 for a listing, 1 when there is
 * nobody to show and 2 for a usage error.
 */
#include "admin/player_ids.h"

#include <filesystem>

#include "admin/text_columns.h"
#include "admin_fixture.h"
#include "ladder/realm_ladder.h"

namespace yx::test {
namespace {

class PlayerIdsTest : public AdminTest {
 protected:
  // Player 10 stands only in 修仙ID.ini, so its row shows the fallbacks: realm 无 and points 0. The
  // master's id is in lower case and the registered one in upper, so the master mark depends on a
  // comparison that ignores case.
  PlayerIdsTest() {
    WriteData("修仙ID.ini",
              "[修仙ID]\r\nC6F7C94EFE11CA53=1\r\n43865BDF8E8EECB2=2\r\n9A1B=10\r\n"
              "[当前ID数]\r\n当前ID数=10\r\n");
    WriteData("玩家修为.ini", "[修为]\r\n1=4944\r\n2=120000\r\n");
    WriteData("修仙境界.ini", "[境界]\r\n2=3\r\n");
    WriteData("突破选择.ini", "[2]\r\n已选择=真\r\n修炼方向=正常练气\r\n");
    WriteData("修仙设置/主人ID.ini", "[主人ID]\r\n主人ID=43865bdf8e8eecb2\r\n");
  }
};

TEST_F(PlayerIdsTest, ListsEveryPlayerInNumberOrder) {
  std::string realm = *RealmDisplay("3", kNormalPath);
  AdminRun run = Run({"ids", DataFolder()});
  EXPECT_EQ(run.status, 0);
  // The padding typed below fits only a realm name of 8 cells: 境界 takes 4, then come 4 of padding
  // and 2 between columns.
  ASSERT_EQ(admin::DisplayWidth(realm), 2 * 4) << realm;
  // Columns line up by terminal cells: a Chinese character takes two.
  EXPECT_EQ(run.out,
            "玩家ID  境界      修为    UserOpenId\n"
            "1       无        4944    C6F7C94EFE11CA53\n"
            "2       " +
                realm +
                "  120000  43865BDF8E8EECB2  （主人）\n"
                "10      无        0       9A1B\n");
}

// An identifier or value holding ESC or BEL would reach the terminal as a command.
TEST_F(PlayerIdsTest, ControlCharactersFromTheFilesAreShownEscaped) {
  WriteData("修仙ID.ini", "[修仙ID]\r\nA\x1b[2J=1\r\n[当前ID数]\r\n当前ID数=1\r\n");
  WriteData("玩家修为.ini", "[修为]\r\n1=5\a\r\n");
  AdminRun run = Run({"ids", DataFolder()});
  EXPECT_EQ(run.out.find_first_of("\x1b\a"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("A\\x1b[2J"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("5\\x07"), std::string::npos) << run.out;
}

// Digits alone are a player number and match whole: "1" finds player 1 but not 10, and "3" finds
// nobody although two ids contain a 3. With kOpenId the same text is looked for inside the id, so
// "1" also finds 9A1B. Letters search the id in either case.
TEST_F(PlayerIdsTest, ANameKeepsThePlayersItNames) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    admin::FilterKind kind = admin::FilterKind::kByNumberOrOpenId;
  } cases[] = {{"2", {"2"}},
               {"1", {"1"}},
               {"1", {"1", "10"}, admin::FilterKind::kOpenId},
               {"2", {"2"}, admin::FilterKind::kOpenId},
               {"c6f7", {"1"}},
               {"b", {"2", "10"}},
               {"3", {}}};
  for (const Case& c : cases) {
    admin::FolderReader folder(DataFolder());
    std::vector<std::string> ids;
    for (const admin::PlayerRow& row : admin::ListPlayers(folder, c.name, c.kind))
      ids.push_back(row.playerId);
    EXPECT_EQ(ids, c.ids) << c.name;
  }
  AdminRun open = Run({"ids", DataFolder(), "1", "--open"});
  EXPECT_EQ(open.status, 0);
  EXPECT_NE(open.out.find("9A1B"), std::string::npos) << open.out;
  AdminRun none = Run({"ids", DataFolder(), "无此人"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.error, "没有 UserOpenId 含有“无此人”的玩家\n");
  AdminRun number = Run({"ids", DataFolder(), "3"});
  EXPECT_EQ(number.status, 1);
  EXPECT_EQ(number.error, "没有玩家ID为 3 的玩家（要找 UserOpenId 含有它的玩家，加 --open）\n");
}

TEST_F(PlayerIdsTest, AFreshFolderHasNoPlayersYet) {
  std::filesystem::remove(Utf8Path(temp_.PathOf(std::string(kDataName) + "修仙ID.ini")));
  AdminRun run = Run({"ids", DataFolder()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.error, "还没有玩家：有人在群里或单聊里发过一条消息后，这里就会列出他\n");
}

TEST_F(PlayerIdsTest, WrongArgumentsShowTheUsage) {
  // The first element names its type so that the list's type can be deduced; the braced ones after
  // it convert to that type.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"ids"},
                                                    {"list", DataFolder()},
                                                    {"check"},
                                                    {"restore", DataFolder()},
                                                    {"ids", DataFolder(), "1", "2"},
                                                    {"ids", DataFolder(), "--fix"},
                                                    {"check", DataFolder(), "--force"},
                                                    {"master", DataFolder()},
                                                    {"master", DataFolder(), ""}}) {
    AdminRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << arguments.size();
    EXPECT_NE(run.error.find("用法："), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace yx::test
