#include "chat_session.h"

#include <string_view>

#include "store/player_files.h"
#include "utf8_text.h"

namespace yx::local_host {

namespace {

constexpr std::string_view kBotName = "云岫问道录";
constexpr std::string_view kGroupId = "LOCALGROUP";

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

constexpr std::string_view kHelp =
    "主机命令：\n"
    "  :as 名字          以这个名字发言（新名字就是新玩家，名字的身份在下次启动时不变）\n"
    "  :dm               切换到与机器人的单聊\n"
    "  :group            切换到群聊\n"
    "  :master           让当前玩家成为主人（写入 主人ID.ini，再停用并启用插件）\n"
    "  :button 数据      按下消息按钮，例如 :button 领取补偿\n"
    "  :friend-add       当前玩家添加机器人为好友\n"
    "  :settings         查看设置；:settings 编号 值 修改一项\n"
    "  :log              查看主机日志\n"
    "  :help             显示这段说明\n"
    "  :quit             退出\n"
    "其他输入都作为当前玩家在当前聊天里发出的消息。";

}  // namespace

ChatSession::ChatSession(PluginLibrary& plugin, PlayerBook& players, const std::string& dataFolder,
                         std::ostream& out)
    : plugin_(plugin),
      players_(players),
      out_(out),
      data_(IniStore::For(dataFolder)),
      idleWorker_([this](const std::string& line) { OnLog(line); }),
      settings_(data_, idleWorker_, [this](const std::string& line) { OnLog(line); }) {}

std::string ChatSession::Prompt() const {
  return std::string(inGroup_ ? "[群聊 " : "[单聊 ") + name_ + "]> ";
}

void ChatSession::PrintGreeting() {
  out_ << "当前：" << name_ << "，" << (inGroup_ ? "群聊" : "单聊")
       << "。输入 :help 查看主机命令。\n";
}

bool ChatSession::SwitchPlayer(const std::string& name, bool& isNew) {
  if (!IsUsableName(name)) return false;
  openId_ = players_.OpenIdOf(name, isNew);
  name_ = name;
  return true;
}

bool ChatSession::HandleLine(const std::string& rawLine) {
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a script saved with CR LF
  if (!IsValidUtf8(line)) {
    out_ << "这一行不是有效的 UTF-8 文本，没有发送。\n";
    return true;
  }
  if (line.empty()) return true;
  if (line.front() != ':') {
    SendChatMessage(line);
    return true;
  }
  const size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : Trimmed(line.substr(space + 1));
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
    const std::string interactionId = "x" + std::to_string(++sent_);
    senderOf_[interactionId] = name_;
    plugin_.Event("INTERACTION_CREATE", std::string(kGroupId), openId_, interactionId, argument);
  } else if (command == ":friend-add") {
    plugin_.Event("FRIEND_ADD", "", openId_, "", "");
  } else if (command == ":settings") {
    Settings(argument);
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
  senderOf_[messageId] = name_;
  if (inGroup_) {
    plugin_.GroupMessage(std::string(kGroupId), openId_, messageId, text);
  } else {
    plugin_.DirectMessage(openId_, messageId, text);
  }
}

void ChatSession::MakeMaster() {
  {
    Store store = data_.Open();
    if (!store.Write(files::kMaster, "主人ID", "主人ID", openId_) || !store.Commit().ok) {
      out_ << "无法写入 " << store.PathOf(files::kMaster) << "，主人没有改变。\n";
      return;
    }
  }
  // The plug-in reads the master's identifier when it is enabled.
  plugin_.Disable();
  plugin_.Enable();
  out_ << name_ << " 现在是主人（已写入 修仙设置/主人ID.ini，插件已停用并重新启用）。\n";
}

void ChatSession::Settings(const std::string& argument) {
  if (argument.empty()) {
    const SettingsView view = settings_.Fill();
    out_ << "设置：\n";
    for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
      out_ << "  " << i + 1 << " " << kSettingsEntries[i].label << " = " << view.bounds[i] << "\n";
    }
    out_ << "  " << kBackupToggleText << "：" << (view.backupOn ? "开" : "关")
         << "（在 Windows 的设置窗口中切换）\n"
         << "修改一项：:settings 编号 值\n";
    return;
  }
  const size_t space = argument.find(' ');
  const std::string number = argument.substr(0, space);
  const std::string value = space == std::string::npos ? "" : Trimmed(argument.substr(space + 1));
  size_t index = 0;
  for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
    if (number == std::to_string(i + 1)) index = i + 1;
  }
  if (index == 0) {
    out_ << "用法：:settings 编号 值，编号是 1 到 " << kSettingsEntries.size() << "\n";
    return;
  }
  const SettingsEntry& entry = kSettingsEntries[index - 1];
  if (settings_.SaveEntry(index - 1, value)) {
    out_ << kSavedText << "：" << entry.label << " = " << value << "\n";
  } else {
    out_ << kSettingFailedText << "：" << entry.label << "\n";
  }
}

void ChatSession::ShowLog() {
  std::lock_guard<std::mutex> guard(logMutex_);
  if (log_.empty()) {
    out_ << "（主机日志是空的）\n";
    return;
  }
  for (const std::string& line : log_) out_ << "[日志] " << ForTerminal(line) << "\n";
}

void ChatSession::ShowHelp() { out_ << kHelp << "\n"; }

std::string ChatSession::NameOf(const std::string& openId) const {
  return players_.NameOf(openId).value_or(openId);
}

void ChatSession::PrintMessage(const std::string& header, const std::string& text) {
  const std::string shown = ForTerminal(text);
  out_ << header;
  if (!shown.starts_with('\n')) out_ << '\n';
  out_ << shown << '\n';
}

void ChatSession::OnLog(const std::string& line) {
  std::lock_guard<std::mutex> guard(logMutex_);
  log_.push_back(line);
}

void ChatSession::OnGroupText(const std::string& /*group*/, const std::string& text,
                              const std::string& messageId) {
  // An answer mentions the player whose message it answers, as the platform shows it.
  const auto sender = senderOf_.find(messageId);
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
  const auto presser = senderOf_.find(interactionId);
  out_ << "[按钮] " << kBotName << " 回应了 "
       << (presser == senderOf_.end() ? interactionId : presser->second) << " 的按钮：" << code
       << "\n";
}

}  // namespace yx::local_host
