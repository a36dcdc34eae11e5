// yunxiu-admin master names the operator, and the plug-in, enabled afresh, takes that player
// for its master: everything in between goes through the ten exports.
#include "admin/master_setup.h"

#include "admin/admin_commands.h"
#include "routing/plugin_fixture.h"
#include "store/player_files.h"
#include "store/value_rules.h"

namespace yx::test {
namespace {

class MasterSetupTest : public PluginThroughExports {
 protected:
  int RunAdmin(std::vector<std::string> arguments, std::string* out = nullptr) {
    admin::AdminOutput output;
    const int status = admin::RunAdmin(arguments, output);
    if (out != nullptr) *out = output.out + output.error;
    return status;
  }
  std::string Data() const { return dir_.PathOf("插件数据/云岫问道录"); }
  std::optional<std::string> MasterFile() const {
    return dir_.ReadFile("插件数据/云岫问道录/修仙设置/主人ID.ini");
  }
  std::string Stones() { return Read(files::kStones, files::kStonesSection, "1"); }
};

TEST_F(MasterSetupTest, ThePluginTakesTheNamedPlayerForItsMaster) {
  Group("OPERATOR7", "修仙菜单");  // the operator's first message registers him as player 1
  Group("OPERATOR7", "赐灵石1:100");
  const std::string before = Stones();

  std::string said;
  // Typed in another letter case: written as 修仙ID.ini registers it.
  ASSERT_EQ(RunAdmin({"master", Data(), "operator7"}, &said), 0) << said;
  EXPECT_EQ(said,
            "已写入 " + platform::PathForPeople("修仙设置/主人ID.ini") +
                "：[主人ID] 主人ID=OPERATOR7（玩家ID 1）。\n"
                "正在运行的服务（yunxiu-onebot 等）几秒内就读到它，主人命令立即对这个账号生效；"
                "插件在下次启用（Enable）时读取它：在宿主里停用再启用插件，主人命令就对这个"
                "账号生效。\n");
  EXPECT_EQ(MasterFile(), platform::Utf8ToGbk("[主人ID]\r\n主人ID=OPERATOR7\r\n"));
  Group("OPERATOR7", "赐灵石1:100");
  EXPECT_EQ(Stones(), before) << "read at Enable only";

  Disable();
  Enable();
  Group("OPERATOR7", "赐灵石1:100");
  EXPECT_EQ(ParseInt64(Stones()), ParseInt64(before) + 100);
}

TEST_F(MasterSetupTest, AnIdNobodyIsRegisteredByNeedsForce) {
  Group("OPERATOR7", "修仙菜单");
  std::string said;
  EXPECT_EQ(RunAdmin({"master", Data(), "OPERATOR8"}, &said), 1);
  EXPECT_NE(said.find("不是已登记玩家的 UserOpenId"), std::string::npos) << said;
  EXPECT_EQ(MasterFile(), std::nullopt) << "a refusal writes nothing";

  EXPECT_EQ(RunAdmin({"master", Data(), "--force", "OPERATOR8"}, &said), 0) << said;
  EXPECT_EQ(MasterFile(), platform::Utf8ToGbk("[主人ID]\r\n主人ID=OPERATOR8\r\n"));
}

// An existing file keeps its other lines; only the entry changes.
TEST_F(MasterSetupTest, KeepsTheRestOfAnExistingFile) {
  Group("OPERATOR7", "修仙菜单");
  dir_.WriteFile("插件数据/云岫问道录/修仙设置/主人ID.ini",
                 platform::Utf8ToGbk("; 主人\r\n[主人ID]\r\n主人ID=OLD\r\n"));
  ASSERT_EQ(RunAdmin({"master", Data(), "OPERATOR7"}), 0);
  EXPECT_EQ(MasterFile(), platform::Utf8ToGbk("; 主人\r\n[主人ID]\r\n主人ID=OPERATOR7\r\n"));
}

}  // namespace
}  // namespace yx::test
