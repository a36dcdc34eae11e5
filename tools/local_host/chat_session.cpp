/*
 * Turns typed lines into plug-in calls and plug-in callbacks into printed text. HandleLine sends a
 * plain line to the plug-in as a chat message and hands a line starting with ":" to HostCommand.
 * Replies come back through the On... methods, which look up the sender by message or interaction
 * id in a map filled just before the call goes out. Commands that edit settings files share one
 * disable, edit, enable sequence. A current player must be chosen with SwitchPlayer before lines
 * are handled, since the name and open id start empty.
 */
#include "chat_session.h"

#include <string_view>

#include "admin/master_setup.h"
#include "admin/operator_settings.h"
#include "utf8_text.h"

namespace yx::local_host {

namespace {

constexpr std::string_view kBotName = "云岫问道录";
constexpr std::string_view kGroupId = "LOCALGROUP";

// Strips spaces only; tabs stay. For "  50 " the first kept position is 2 and the last is 3, so
// the length is 3 - 2 + 1 = 2. Once a first non-space is found, the search from the end must
// succeed too.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// What an answer code to a button press means on the chat platform.
std::string AnswerMeaning(int32_t code) {
  switch (code) {
    case 0:
      return "成功";
    case 1:
      return "操作失败";
    case 2:
      return "操作频繁";
    case 3:
      return "重复操作";
    case 4:
      return "没有权限";
    case 5:
      return "仅管理员可操作";
    default:
      return "平台未定义的回应码";
  }
}

}  // namespace

const char* const kHostCommandsHelp =
    "主机命令：\n"
    "  :as 名字          以这个名字发言（新名字就是新玩家，名字的身份在下次启动时不变）\n"
    "  :dm               切换到与机器人的单聊\n"
    "  :group            切换到群聊\n"
    "  :master           让当前玩家成为主人（停用插件，写入 主人ID.ini，再启用）\n"
    "  :button 数据      按下消息按钮，例如 :button 领取补偿\n"
    "  :friend-add       当前玩家添加机器人为好友\n"
    "  :settings         查看设置；:settings 编号 查看一项；:settings 编号 值 "
    "修改一项（停用插件，写入设置文件，再启用）\n"
    "  :backup on|off    打开或关闭修仙自动备份（同样停用、写入、再启用）\n"
    "  :log              查看主机日志\n"
    "  :help             显示这段说明\n"
    "  :quit             退出\n"
    "其他输入都作为当前玩家在当前聊天里发出的消息；输入 菜单 查看游戏命令。";

ChatSession::ChatSession(PluginLibrary& plugin, PlayerBook& players, const std::string& dataFolder,
                         std::ostream& out)
    : plugin_(plugin), players_(players), out_(out), dataFolder_(dataFolder) {}

std::string ChatSession::Prompt() const {
  return std::string(inGroup_ ? "[群聊 " : "[单聊 ") + name_ + "]> ";
}

void ChatSession::PrintGreeting() {
  out_ << "当前：" << name_ << "，" << (inGroup_ ? "群聊" : "单聊")
       << "。输入 菜单 开始游戏，输入 :help 查看主机命令。\n";
}

// The name is checked before the book is asked, because OpenIdOf saves a new name at once and a
// bad one would end up in the file. Name and open id change together, so prompts and sent messages
// agree on the player.
bool ChatSession::SwitchPlayer(const std::string& name, bool& isNew) {
  if (!IsUsableName(name)) return false;
  openId_ = players_.OpenIdOf(name, isNew);
  name_ = name;
  return true;
}

bool ChatSession::HandleLine(const std::string& rawLine) {
  std::string line = rawLine;
  // Runs before the empty check, so a blank CR LF line counts as empty and is not sent as a
  // message.
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a script saved with CR LF
  if (!IsValidUtf8(line)) {
    out_ << "这一行不是有效的 UTF-8 文本，没有发送。\n";
    return true;
  }
  if (line.empty()) return true;
  // Only a colon in the very first position marks a host command; with a space before it the line
  // goes out as chat.
  if (line.front() != ':') {
    SendChatMessage(line);
    return true;
  }
  // ":settings 3  50 " splits at index 9 into ":settings" and the trimmed "3  50". Without a
  // space, substr(0, npos) takes the whole line as the command.
  const size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : Trimmed(line.substr(space + 1));
  // Handled here and not in HostCommand, which returns nothing and so could not end the session.
  // Text after the command is ignored.
  if (command == ":quit") return false;
  HostCommand(command, argument);
  return true;
}

void ChatSession::HostCommand(const std::string& command, const std::string& argument) {
  if (command == ":as") {
    bool isNew = false;
    if (SwitchPlayer(argument, isNew)) {
      out_ << "现在以 " << name_ << " 的身份发言" << (isNew ? "（新玩家）" : "") << "。\n";
    } else {
      out_ << "用法：:as 名字（名字不能为空，也不能含制表符）\n";
    }
  } else if (command == ":dm") {
    inGroup_ = false;
    out_ << "现在在与机器人的单聊中。\n";
  } else if (command == ":group") {
    inGroup_ = true;
    out_ << "现在在群聊中。\n";
  } else if (command == ":master") {
    MakeMaster();
  } else if (command == ":button") {
    if (argument.empty()) {
      out_ << "用法：:button 按钮数据，例如 :button 领取补偿\n";
      return;
    }
    // Presses and chat messages draw on one counter: a first message is "m1" and a press after it
    // "x2". The ids therefore never collide in the shared sender map.
    const std::string interactionId = "x" + std::to_string(++sent_);
    senderOf_[interactionId] = name_;
    // A press is reported with the group's id even while the current chat is the one-to-one chat.
    plugin_.Event("INTERACTION_CREATE", std::string(kGroupId), openId_, interactionId, argument);
  } else if (command == ":friend-add") {
    plugin_.Event("FRIEND_ADD", "", openId_, "", "");
  } else if (command == ":settings") {
    Settings(argument);
  } else if (command == ":backup") {
    Backup(argument);
  } else if (command == ":log") {
    ShowLog();
  } else if (command == ":help") {
    ShowHelp();
  } else {
    out_ << "未知的主机命令 " << command << "（输入 :help 查看主机命令）\n";
  }
}

void ChatSession::SendChatMessage(const std::string& text) {
  const std::string messageId = "m" + std::to_string(++sent_);
  // Recorded before the call, because the plug-in may answer from inside it and OnGroupText then
  // needs the name. The stored name is the one at sending time, so a later :as does not change
  // whom a late answer mentions.
  senderOf_[messageId] = name_;
  if (inGroup_) {
    plugin_.GroupMessage(std::string(kGroupId), openId_, messageId, text);
  } else {
    plugin_.DirectMessage(openId_, messageId, text);
  }
}

// Enable also follows an edit that reports failure, so a refused change leaves the plug-in
// running. The edit runs before this returns, which lets callers capture locals by reference.
bool ChatSession::WhileDisabled(const std::function<bool()>& edit) {
  plugin_.Disable();
  const bool done = edit();
  plugin_.Enable();
  return done;
}

void ChatSession::MakeMaster() {
  std::string why;
  // The local players' ids are the host's own: one that has not spoken yet is still valid.
  const bool done = WhileDisabled([&] {
    const admin::MasterOutcome outcome = admin::SetMaster(dataFolder_, openId_, /*force=*/true);
    why = outcome.message;
    return outcome.ok;
  });
  if (!done) {
    out_ << why << "主人没有改变。\n";
    return;
  }
  out_ << name_ << " 现在是主人（已停用插件，写入 修仙设置/主人ID.ini，再启用）。\n";
}

void ChatSession::ShowSettings() {
  const std::vector<admin::BoundShown> bounds = admin::ReadBounds(dataFolder_);
  out_ << "设置：\n";
  // Shown from 1 upwards, matching the numbers Settings accepts.
  for (size_t i = 0; i < bounds.size(); ++i) {
    out_ << "  " << i + 1 << " " << bounds[i].label << " = " << bounds[i].value << "\n";
  }
  out_ << "  修仙自动备份：" << (admin::ReadBackupSwitch(dataFolder_) ? "开" : "关")
       << "（:backup on|off 切换）\n"
       << "修改一项：:settings 编号 值\n";
}

void ChatSession::Settings(const std::string& argument) {
  if (argument.empty()) {
    ShowSettings();
    return;
  }
  const std::vector<admin::BoundShown> bounds = admin::ReadBounds(dataFolder_);
  const size_t space = argument.find(' ');
  const std::string number = argument.substr(0, space);
  // The argument arrives trimmed, so when it holds a space something other than spaces follows,
  // and the value is never empty on the write path. "3  50" gives number "3" and value "50".
  const std::string value = space == std::string::npos ? "" : Trimmed(argument.substr(space + 1));
  // Accepts exactly one digit from 1 up to the number of settings, so "0", "10" and "x" all get
  // the usage line. This check must stay ahead of the indexing below.
  if (number.size() != 1 || number[0] < '1' ||
      static_cast<size_t>(number[0] - '0') > bounds.size()) {
    out_ << "用法：:settings 编号 值，编号是 1 到 " << bounds.size() << "\n";
    return;
  }
  // Converts the shown number to a zero-based index: '3' - '1' is 2.
  const size_t index = static_cast<size_t>(number[0] - '1');
  if (space == std::string::npos) {
    // A number alone asks what the setting is; only ":settings N 值" writes.
    out_ << "  " << index + 1 << " " << bounds[index].label << " = " << bounds[index].value
         << "（修改：:settings " << index + 1 << " 值）\n";
    return;
  }
  admin::BoundWrite write;
  // The returned flag is dropped because the whole outcome, with its reason and warnings, is kept
  // in `write` and checked next.
  WhileDisabled([&] {
    write = admin::WriteBound(dataFolder_, index, value);
    return write.edit.ok;
  });
  if (!write.edit.ok) {
    out_ << "设置失败：" << bounds[index].label << "（" << write.edit.why << "）\n";
    return;
  }
  // Saved as typed, as the settings window saves it; the warning says what the game will make
  // of it.
  for (const std::string& warning : write.warnings) {
    out_ << "注意：" << warning
         << "，修炼和开采的奖励不会在你想要的范围里（设置窗口也照样保存）。\n";
  }
  out_ << "设置成功：" << bounds[index].label << " = " << value << "（已停用插件，写入 "
       << bounds[index].file << "，再启用）\n";
}

void ChatSession::Backup(const std::string& argument) {
  // Exact match only; a bare :backup or "ON" prints the usage and leaves the plug-in enabled.
  if (argument != "on" && argument != "off") {
    out_ << "用法：:backup on 或 :backup off\n";
    return;
  }
  const bool on = argument == "on";
  std::string why;
  const bool done = WhileDisabled([&] {
    const admin::HandEdit edit = admin::WriteBackupSwitch(dataFolder_, on);
    why = edit.why;
    return edit.ok;
  });
  if (!done) {
    out_ << "无法切换修仙自动备份（" << why << "）\n";
    return;
  }
  out_ << "修仙自动备份：" << (on ? "开" : "关")
       << "（已停用插件，写入 修仙设置/修仙备份.ini，再启用"
       << (on ? "；插件在 5 秒后开始第一次备份，结果见 :log" : "") << "）\n";
}

void ChatSession::ShowLog() {
  // Held while printing, so a log line from the backup worker waits until the listing is done.
  std::lock_guard<std::mutex> guard(logMutex_);
  if (log_.empty()) {
    out_ << "（主机日志是空的）\n";
    return;
  }
  for (const std::string& line : log_) out_ << "[日志] " << ForTerminal(line) << "\n";
}

void ChatSession::ShowHelp() { out_ << kHostCommandsHelp << "\n"; }

std::string ChatSession::NameOf(const std::string& openId) const {
  return players_.NameOf(openId).value_or(openId);
}

void ChatSession::PrintMessage(const std::string& header, const std::string& text) {
  // Converted before the test below, so a text opening with CR LF is seen to start with a line
  // break and gets no second one after the header.
  const std::string shown = ForTerminal(text);
  out_ << header;
  if (!shown.starts_with('\n')) out_ << '\n';
  out_ << shown << '\n';
}

void ChatSession::OnLog(const std::string& line) {
  std::lock_guard<std::mutex> guard(logMutex_);
  // Only stored, not printed, so a line logged from another thread cannot break into the chat
  // output; :log shows it later.
  log_.push_back(line);
}

void ChatSession::OnGroupText(const std::string& /*group*/, const std::string& text,
                              const std::string& messageId) {
  // An answer mentions the player whose message it answers, as the platform shows it.
  const auto sender = senderOf_.find(messageId);
  // An id this session did not issue gets no mention, and the text is still printed.
  const std::string mention = sender == senderOf_.end() ? "" : " @" + sender->second;
  PrintMessage("[群聊] " + std::string(kBotName) + mention + "：", text);
}

void ChatSession::OnDirectText(const std::string& user, const std::string& text,
                               const std::string& /*messageId*/) {
  PrintMessage("[单聊] " + std::string(kBotName) + " → " + NameOf(user) + "：", text);
}

void ChatSession::OnDirectMarkdown(const std::string& user, const std::string& templateId,
                                   const std::string& paramsJson, const std::string& keyboard) {
  out_ << "[单聊] " << kBotName << " → " << NameOf(user) << "：markdown 消息\n"
       << "  模板：" << templateId << "\n"
       << "  参数：" << paramsJson << "\n"
       << "  按钮：" << keyboard << "（:button 领取补偿 按下按钮）\n";
}

void ChatSession::OnInteractionAnswer(const std::string& interactionId, int32_t code) {
  // An unknown interaction is shown by its raw id instead of a name.
  const auto presser = senderOf_.find(interactionId);
  out_ << "[按钮] " << kBotName << " 回应了 "
       << (presser == senderOf_.end() ? interactionId : presser->second) << " 的按钮：" << code
       << "（" << AnswerMeaning(code) << "）\n";
}

}  // namespace yx::local_host
