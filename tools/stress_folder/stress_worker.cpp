// One of the two processes of stress_folder: prepares the data folder as Enable does, then sends
// 修炼 from new senders PREFIX0, PREFIX1, ... through the router, as the plug-in and the service
// do, and after each command that answered (registered and practised) appends the sender to
// ACKS. Every CHECKPOINT-th command it checkpoints, as Disable does, and after each command it
// waits PAUSE milliseconds, as a player between two messages. It runs until killed or COUNT
// commands are done.
// Usage: stress_worker FOLDER PREFIX ACKS COUNT CHECKPOINT PAUSE
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lifecycle/data_folder_setup.h"
#include "platform/platform.h"
#include "routing/host_sender.h"
#include "routing/router.h"
#include "store/store.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = yx::platform::ProgramArguments(argc, argv);
  if (arguments.size() != 6) return 2;
  yx::IniStore& store = yx::IniStore::For(arguments[0]);
  if (!yx::PrepareDataFolder(store)) return 1;
  const int count = std::stoi(arguments[3]);
  const int checkpointEvery = std::stoi(arguments[4]);
  const std::chrono::milliseconds pause(std::stoi(arguments[5]));
  for (int i = 0; i < count; ++i) {
    const std::string sender = arguments[1] + std::to_string(i);
    AnswerSender answer;
    yx::RouteContext context{store, "", answer};
    yx::RouteGroupMessage(context, "group", sender, "0", "修炼");
    // Acknowledged: the reply went out, so the command must be in the files from now on.
    if (answer.practised && !yx::platform::AppendDurably(arguments[2], sender + "\n")) return 1;
    if (checkpointEvery > 0 && (i + 1) % checkpointEvery == 0) store.Checkpoint();
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  store.Checkpoint();
  return 0;
}
