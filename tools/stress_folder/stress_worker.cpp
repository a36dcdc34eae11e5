// One of the two processes of stress_folder. It sends 修炼 from new senders PREFIX0, PREFIX1,
// ... through one door and appends each sender whose command answered (registered and
// practised) to ACKS. It runs until killed or COUNT commands are done; after each command it
// waits PAUSE milliseconds, as a player between two messages.
//
//   stress_worker router FOLDER PREFIX ACKS COUNT CHECKPOINT PAUSE
//     prepares the data folder as Enable does and calls the router, as the plug-in and the
//     service do; every CHECKPOINT-th command it checkpoints, as Disable does.
//   stress_worker exports LIBRARY PREFIX ACKS COUNT CHECKPOINT PAUSE
//     is a chat-bot host for the plug-in LIBRARY (its data folder lies beside it): Init with a
//     function table of this program's own send function, Enable, then onGroupMsg for each
//     command; a command counts as answered once its reply reaches the send function. Every
//     CHECKPOINT-th command it calls Disable and Enable again, as an operator's restart does.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/export_macros.h"
#include "lifecycle/data_folder_setup.h"
#include "loaded_plugin.h"
#include "platform/platform.h"
#include "routing/host_sender.h"
#include "routing/router.h"
#include "store/store.h"

namespace {

struct Run {
  std::string prefix;
  std::string acks;
  int count = 0;
  int checkpointEvery = 0;
  std::chrono::milliseconds pause{0};
};

// Acknowledged: the reply went out, so the command must be in the files from now on.
void Acknowledge(const Run& run, const std::string& sender) {
  if (!yx::platform::AppendDurably(run.acks, sender + "\n")) std::exit(1);
}

// Plays the commands; `send` plays one and acknowledges it when it answered.
template <typename Send, typename Checkpoint>
void Play(const Run& run, Send send, Checkpoint checkpoint) {
  for (int i = 0; i < run.count; ++i) {
    send(run.prefix + std::to_string(i));
    if (run.checkpointEvery > 0 && (i + 1) % run.checkpointEvery == 0) checkpoint();
    if (run.pause.count() > 0) std::this_thread::sleep_for(run.pause);
  }
  checkpoint();
}

class AnswerSender : public yx::HostSender {
 public:
  void SendGroupText(const std::string&, const std::string& text, const std::string&) override {
    practised = practised || text.find("修炼完成") != std::string::npos;
  }
  void SendDirectText(const std::string&, const std::string&, const std::string&) override {}
  void SendDirectMarkdown(const std::string&, const std::string&, const std::vector<std::string>&,
                          const std::string&) override {}
  void AnswerInteraction(const std::string&, int32_t) override {}
  void Log(const std::string&) override {}
  bool practised = false;
};

int ThroughRouter(const std::string& folder, const Run& run) {
  yx::IniStore& store = yx::IniStore::For(folder);
  if (!yx::PrepareDataFolder(store)) return 1;
  Play(
      run,
      [&](const std::string& sender) {
        AnswerSender answer;
        yx::RouteContext context{store, "", answer};
        yx::RouteGroupMessage(context, "group", sender, "0", "修炼");
        if (answer.practised) Acknowledge(run, sender);
      },
      [&] { store.Checkpoint(); });
  return 0;
}

// The command under way, for the host's send function (the plug-in calls it on the thread
// that called onGroupMsg): its reply reaching the host acknowledges it, before the export
// returns, as a real host would pass it on to the chat at once.
const Run* running = nullptr;
std::string sending;
std::string practisedGbk;

const char* YX_HOST_CALL SendGroupText(const char*, const char* text, const char*, const char*) {
  if (text != nullptr && std::string(text).find(practisedGbk) != std::string::npos) {
    Acknowledge(*running, sending);
  }
  return "";
}

int ThroughExports(const std::string& library, const Run& run) {
  const std::unique_ptr<yx::stress::PluginEntryPoints> plugin = yx::stress::LoadPlugin(library);
  if (!plugin) return 1;
  practisedGbk = yx::platform::Utf8ToGbk("修炼完成");
  const std::string table = yx::platform::Utf8ToGbk(
      "{\"发送群消息\":" + std::to_string(reinterpret_cast<uintptr_t>(&SendGroupText)) + "}");
  char name[256] = {};
  char description[256] = {};
  if (plugin->init(name, description, table.c_str()) != 1) return 1;
  plugin->enable();
  const std::string command = yx::platform::Utf8ToGbk("修炼");
  running = &run;
  Play(
      run,
      [&](const std::string& sender) {
        sending = sender;
        plugin->groupMsg("", "group", sender.c_str(), "0", command.c_str(), "", "");
      },
      [&] {
        plugin->disable();
        plugin->enable();
      });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = yx::platform::ProgramArguments(argc, argv);
  if (arguments.size() != 7) return 2;
  const Run run{arguments[2], arguments[3], std::stoi(arguments[4]), std::stoi(arguments[5]),
                std::chrono::milliseconds(std::stoi(arguments[6]))};
  if (arguments[0] == "router") return ThroughRouter(arguments[1], run);
  if (arguments[0] == "exports") return ThroughExports(arguments[1], run);
  return 2;
}
