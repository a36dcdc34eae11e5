// The local chat host: plays the game in a terminal through the native plug-in's ten exports,
// the way a chat-bot host does. Usage:
//   local_host [--dir FOLDER] [--plugin FILE] [--script FILE] [--help]
// --dir      the host's folder (default ./local-host); the plug-in is copied there, so the
//            game's data lands in FOLDER/插件数据/云岫问道录
// --plugin   the native plug-in to load (default: the one built beside this program)
// --script   play the lines of FILE instead of reading the terminal, printing the transcript
// --help     the options and the host's ":" commands
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "chat_session.h"
#include "host_functions.h"
#include "line_reader.h"
#include "player_book.h"
#include "plugin_library.h"
#include "utf8_text.h"

namespace {

using yx::local_host::ChatSession;
using yx::local_host::LineReader;
using yx::local_host::PlayerBook;
using yx::local_host::PluginLibrary;

constexpr const char* kUsage =
    "用法：./run [--dir 文件夹] [--plugin 插件文件] [--script 脚本文件] [--help]\n"
    "  --dir     主机的文件夹（默认 ./local-host），游戏数据在其中的 插件数据/云岫问道录\n"
    "  --plugin  要加载的原生插件（默认是这次构建的插件）\n"
    "  --script  逐行播放这个文件并打印对话记录，而不读终端\n";
constexpr const char* kFirstPlayer = "张三";

struct Options {
  bool help = false;
  std::string folder = "local-host";
  std::string plugin = YX_LOCAL_HOST_PLUGIN;
  std::optional<std::string> script;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    if (flag == "--dir") {
      options.folder = value;
    } else if (flag == "--plugin") {
      options.plugin = value;
    } else if (flag == "--script") {
      options.script = value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// Plays a script's lines until its end or :quit, each printed after the prompt, so the output
// reads as the chat did.
void PlayScript(ChatSession& session, std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    std::cout << session.Prompt() << yx::local_host::Printable(line) << "\n";
    if (!session.HandleLine(line)) return;
  }
}

// Plays what the person types until the end of the input or :quit.
void PlayTerminal(ChatSession& session, const std::string& historyFile) {
  LineReader reader(historyFile);
  while (std::optional<std::string> line = reader.Read(session.Prompt())) {
    if (!session.HandleLine(*line)) return;
  }
  std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  if (options->help) {
    std::cout << kUsage << "\n" << yx::local_host::kHostCommandsHelp << "\n";
    return 0;
  }
  std::ifstream scriptFile;
  if (options->script) {
    scriptFile.open(*options->script, std::ios::binary);
    if (!scriptFile) {
      std::cerr << "无法打开脚本 " << *options->script << "\n";
      return 2;
    }
  }

  std::error_code ec;
  std::filesystem::create_directories(options->folder, ec);
  const std::filesystem::path folder = std::filesystem::absolute(options->folder, ec);
  std::string error;
  std::optional<PluginLibrary> plugin =
      PluginLibrary::Load(options->plugin, folder.string(), error);
  if (!plugin) {
    std::cerr << error << "\n";
    return 1;
  }
  const std::string dataFolder = (folder / "插件数据" / "云岫问道录").string() + "/";

  PlayerBook players((folder / "本地玩家.txt").string());
  ChatSession session(*plugin, players, dataFolder, std::cout);
  bool isNew = false;
  session.SwitchPlayer(kFirstPlayer, isNew);
  yx::local_host::SetHostEvents(&session);

  const PluginLibrary::InitResult init = plugin->Init(yx::local_host::FunctionTableJson());
  if (init.accepted != 1) {
    std::cerr << "插件没有接受主机的函数表。\n";
    yx::local_host::SetHostEvents(nullptr);
    return 1;
  }
  plugin->Enable();
  std::cout << init.title << " " << plugin->Version() << " · 本地聊天主机\n"
            << "数据目录：" << dataFolder << "\n";
  session.PrintGreeting();

  if (options->script) {
    PlayScript(session, scriptFile);
  } else {
    PlayTerminal(session, (folder / "本地主机历史.txt").string());
  }

  plugin->Disable();
  plugin->Uninit();
  yx::local_host::SetHostEvents(nullptr);
  return 0;
}
