// A second program on a data folder, for the test of two processes sharing one: it prepares the
// folder as Enable does, then sends one 修炼 from each of COUNT new senders named PREFIX0,
// PREFIX1, ... through the router, which registers each and makes it practise.
// Usage: folder_writer FOLDER PREFIX COUNT. Exit code 0 when every command was saved and
// practised, 1 otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "host/data_folder_setup.h"
#include "platform/platform.h"
#include "routing/host_sender.h"
#include "routing/router.h"
#include "store/store.h"

namespace {

// Counts the replies that say a practice happened and the log lines that say a save failed.
class CountingSender : public yx::HostSender {
 public:
  void SendGroupText(const std::string&, const std::string& text, const std::string&) override {
    if (text.find("修炼完成") != std::string::npos) {
      ++practised;
    }
  }
  void SendDirectText(const std::string&, const std::string&, const std::string&) override {}
  void SendDirectMarkdown(const std::string&, const std::string&, const std::vector<std::string>&,
                          const std::string&) override {}
  void AnswerInteraction(const std::string&, int32_t) override {}
  void Log(const std::string& line) override {
    std::fprintf(stderr, "%s\n", line.c_str());
    ++logged;
  }
  int practised = 0;
  int logged = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = yx::platform::ProgramArguments(argc, argv);
  if (arguments.size() != 3) return 2;
  yx::IniStore& store = yx::IniStore::For(arguments[0]);
  if (!yx::PrepareDataFolder(store)) return 1;
  const int count = std::stoi(arguments[2]);
  CountingSender sender;
  yx::RouteContext context{store, "", sender};
  for (int i = 0; i < count; ++i) {
    yx::RouteGroupMessage(context, "group", arguments[1] + std::to_string(i), "0", "修炼");
  }
  store.Checkpoint();
  if (sender.practised != count || sender.logged != 0) {
    std::fprintf(stderr, "practised %d of %d, %d log lines\n", sender.practised, count,
                 sender.logged);
    return 1;
  }
  return 0;
}
