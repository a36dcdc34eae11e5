/*
 * Checks an open id against the registered players, stores it as the master's id through
 * SetEntryByHand and words the result for the operator, turning an unregistered id away before
 * anything is written unless force is set.
 */
#include "admin/master_setup.h"

#include "admin/folder_reader.h"
#include "admin/hand_edit.h"
#include "admin/player_ids.h"
#include "platform/platform.h"
#include "store/player_files.h"

namespace yx::admin {

MasterOutcome SetMaster(const std::string& folder, const std::string& openId, bool force) {
  FolderReader reader(folder);
  // The lookup runs even with force set, so a registered id is still written in its registered
  // form and the message can name its player id; force matters only when nothing is found.
  const std::optional<Registered> registered = FindRegistered(reader, openId);
  if (!registered && !force) {
    return {false, "“" + openId +
                       "”不是已登记玩家的 UserOpenId（修仙ID.ini 里没有它），没有写入。"
                       "先用自己的账号给机器人发一条消息，再用 yunxiu-admin ids 找到自己；"
                       "确定要写入这个 id 就加 --force"};
  }
  // The id as registered: the plug-in compares the master's id with the sender's as texts.
  const std::string written = registered ? registered->openId : openId;
  HandEdit edit =
      SetEntryByHand(folder, files::kMaster, files::kMasterSection, files::kMasterKey, written);
  if (!edit.ok) return {false, edit.why};
  const std::string file = platform::PathForPeople(std::string(files::kMaster));
  std::string message = "已写入 " + file + "：[" + std::string(files::kMasterSection) + "] " +
                        std::string(files::kMasterKey) + "=" + written;
  message += registered ? "（玩家ID " + registered->playerId + "）。\n" : "（尚未登记的 id）。\n";
  message +=
      "正在运行的服务（yunxiu-onebot 等）几秒内就读到它，主人命令立即对这个账号生效；"
      "插件在下次启用（Enable）时读取它：在宿主里停用再启用插件，主人命令就对这个账号生效。\n";
  return {true, message};
}

}  // namespace yx::admin
