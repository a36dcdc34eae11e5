#include "admin/admin_commands.h"

#include "admin/folder_check.h"
#include "admin/folder_reader.h"
#include "admin/folder_restore.h"
#include "admin/player_ids.h"
#include "platform/platform.h"

namespace yx::admin {
namespace {

constexpr int kDone = 0;
constexpr int kFound = 1;
constexpr int kWrongUse = 2;

constexpr const char* kUsage =
    "用法：\n"
    "  yunxiu-admin ids 数据目录 [名字]      列出玩家ID、境界、修为和 UserOpenId；\n"
    "                                       给出名字时只列玩家ID等于它或 UserOpenId 含有它的玩家\n"
    "  yunxiu-admin check 数据目录           检查数据目录里手工修改或崩溃留下的问题\n"
    "  yunxiu-admin restore 备份 数据目录    用一份备份（小时文件夹，如 "
    "2024-10-7\\9：00）替换数据目录\n"
    "数据目录是插件旁边的 插件数据\\云岫问道录。\n";

int WrongUse(AdminOutput& output, const std::string& why) {
  output.error += why + "\n" + kUsage;
  return kWrongUse;
}

// Nothing to do for a folder that is not the game's: a typo must not read as "no players" or
// "no problems".
bool CheckedDataFolder(const std::string& folder, AdminOutput& output) {
  if (!platform::DirectoryExists(folder)) {
    output.error += "找不到文件夹：" + folder + "\n";
    return false;
  }
  if (!LooksLikeDataFolder(folder)) {
    output.error += folder +
                    " 不像云岫问道录的数据目录（里面既没有 修仙ID.ini 也没有 修仙设置）。"
                    "数据目录是插件旁边的 插件数据\\云岫问道录\n";
    return false;
  }
  return true;
}

int Ids(const std::vector<std::string>& arguments, AdminOutput& output) {
  if (arguments.size() < 2 || arguments.size() > 3)
    return WrongUse(output, "ids 需要一个数据目录，可以再加一个名字");
  if (!CheckedDataFolder(arguments[1], output)) return kWrongUse;
  FolderReader folder(arguments[1]);
  std::string filter = arguments.size() == 3 ? arguments[2] : "";
  std::vector<PlayerRow> rows = ListPlayers(folder, filter);
  if (rows.empty()) {
    output.error += filter.empty()
                        ? "还没有玩家：有人在群里或单聊里发过一条消息后，这里就会列出他\n"
                        : "没有玩家ID或 UserOpenId 与“" + filter + "”相符\n";
    return kFound;
  }
  output.out += PlayerTable(rows);
  return kDone;
}

int Check(const std::vector<std::string>& arguments, AdminOutput& output) {
  if (arguments.size() != 2) return WrongUse(output, "check 需要一个数据目录");
  if (!CheckedDataFolder(arguments[1], output)) return kWrongUse;
  std::vector<Finding> findings = CheckDataFolder(arguments[1]);
  for (const Finding& finding : findings) output.out += FindingLine(finding) + "\n";
  if (findings.empty()) {
    output.out += "没有发现问题\n";
    return kDone;
  }
  output.out += "发现 " + std::to_string(findings.size()) + " 处问题\n";
  return kFound;
}

int Restore(const std::vector<std::string>& arguments, AdminOutput& output) {
  if (arguments.size() != 3) return WrongUse(output, "restore 需要一份备份和一个数据目录");
  RestoreOutcome outcome = RestoreBackup(arguments[1], arguments[2], platform::LocalNow());
  (outcome.ok ? output.out : output.error) += outcome.message;
  if (!outcome.message.empty() && outcome.message.back() != '\n') {
    (outcome.ok ? output.out : output.error) += "\n";
  }
  return outcome.ok ? kDone : kFound;
}

}  // namespace

int RunAdmin(const std::vector<std::string>& arguments, AdminOutput& output) {
  if (arguments.empty()) return WrongUse(output, "缺少命令");
  const std::string& command = arguments[0];
  if (command == "ids") return Ids(arguments, output);
  if (command == "check") return Check(arguments, output);
  if (command == "restore") return Restore(arguments, output);
  if (command == "help" || command == "--help" || command == "-h") {
    output.out += kUsage;
    return kDone;
  }
  return WrongUse(output, "未知命令：" + command);
}

}  // namespace yx::admin
