// The terminal chat: one line typed is one message from the current player in the current
// chat (a group or the one-to-one chat with the bot), or a host command starting with ":".
// Everything the plug-in sends back is printed as the chat would show it, with the chat kind
// and the player's name.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "host_functions.h"
#include "player_book.h"
#include "plugin_library.h"

namespace yx::local_host {

// The host commands, one line each, for :help and the program's --help.
extern const char* const kHostCommandsHelp;

class ChatSession final : public HostEvents {
 public:
  // `dataFolder` is the plug-in's data folder (its 插件数据/云岫问道录). :master, :settings and
  // :backup change its settings files as an operator does: the plug-in disabled, the file
  // edited by hand, the plug-in enabled again, which reads them afresh.
  ChatSession(PluginLibrary& plugin, PlayerBook& players, const std::string& dataFolder,
              std::ostream& out);

  // Handles one line; false once the user asked to quit.
  bool HandleLine(const std::string& line);
  // "[群聊 张三]> ": the chat and the player the next line speaks as.
  std::string Prompt() const;
  // Makes `name` the current player; false (nothing changes) for an unusable name. `isNew`
  // tells whether the name was seen for the first time.
  bool SwitchPlayer(const std::string& name, bool& isNew);
  // What to type first, for the start.
  void PrintGreeting();

  void OnLog(const std::string& line) override;
  void OnGroupText(const std::string& group, const std::string& text,
                   const std::string& messageId) override;
  void OnDirectText(const std::string& user, const std::string& text,
                    const std::string& messageId) override;
  void OnDirectMarkdown(const std::string& user, const std::string& templateId,
                        const std::string& paramsJson, const std::string& keyboard) override;
  void OnInteractionAnswer(const std::string& interactionId, int32_t code) override;

 private:
  void HostCommand(const std::string& command, const std::string& argument);
  void SendChatMessage(const std::string& text);
  void MakeMaster();
  void Settings(const std::string& argument);
  void ShowSettings();
  void Backup(const std::string& argument);
  // Disable, the edit, Enable; the edit's answer.
  bool WhileDisabled(const std::function<bool()>& edit);
  void ShowLog();
  void ShowHelp();
  void PrintMessage(const std::string& header, const std::string& text);
  std::string NameOf(const std::string& openId) const;

  PluginLibrary& plugin_;
  PlayerBook& players_;
  std::ostream& out_;
  std::string dataFolder_;

  std::string name_;
  std::string openId_;
  bool inGroup_ = true;
  int64_t sent_ = 0;                             // numbers the message and interaction identifiers
  std::map<std::string, std::string> senderOf_;  // message or interaction id -> name

  std::mutex logMutex_;  // the backup worker logs from its own thread
  std::vector<std::string> log_;
};

}  // namespace yx::local_host
