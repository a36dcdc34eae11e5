// Times the commands that visit every player: 修为榜, 修仙者人数 and 同舟共济, each sent as a
// group message through the router (registration check, command, save), in a data folder of
// 100,000 registered players. "first" uses a fresh store, so every file is read from disk;
// "again" repeats the command on the same store.
//
//   bench_social [players] [folder]     (defaults: 100000, a new folder under /tmp)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support/bench_support.h"
#include "ladder/realm_ladder.h"
#include "platform/platform.h"
#include "routing/router.h"
#include "store/store.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace {

using yx::bench::Clock;
using yx::bench::MillisecondsSince;
using yx::bench::OpenIdOf;
using yx::bench::SilentHost;
using yx::bench::WriteDataFile;

void Populate(const std::string& folder, int players) {
  std::string ids = "[修仙ID]\r\n";
  std::string cultivation = "[修为]\r\n";
  std::string stones = "[灵石]\r\n";
  std::string paths;
  for (int id = 1; id <= players; ++id) {
    const std::string key = std::to_string(id);
    ids += OpenIdOf(id) + "=" + key + "\r\n";
    cultivation += key + "=" + std::to_string((id * 7919LL) % 1000003) + "\r\n";
    stones += key + "=" + std::to_string((id * 104729LL) % 999983) + "\r\n";
    if (id % 3 != 0) {
      paths += "[" + key + "]\r\n已选择=真\r\n修炼方向=" +
               std::string(id % 3 == 1 ? yx::kNormalPath : yx::kUnlimitedPath) + "\r\n";
    }
  }
  ids += "[当前ID数]\r\n当前ID数=" + std::to_string(players) + "\r\n";
  WriteDataFile(folder, yx::files::kIds, ids);
  WriteDataFile(folder, yx::files::kCultivation, cultivation);
  WriteDataFile(folder, yx::files::kStones, stones);
  WriteDataFile(folder, yx::files::kPathChoice, paths);
}

void Time(const std::string& folder, const std::string& text) {
  SilentHost host;
  auto data = std::make_unique<yx::IniStore>(folder);
  yx::RouteContext ctx{*data, "boss", host};
  auto start = Clock::now();
  yx::RouteGroupMessage(ctx, "bench", OpenIdOf(1), "m", text);
  const double first = MillisecondsSince(start);
  start = Clock::now();
  yx::RouteGroupMessage(ctx, "bench", OpenIdOf(1), "m", text);
  const double again = MillisecondsSince(start);
  std::printf("%-14s first %8.1f ms   again %8.1f ms   reply %zu bytes\n", text.c_str(), first,
              again, host.lastReply.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int players = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::string folder;
  if (argc > 2) {
    folder = argv[2];
  } else {
    folder = (std::filesystem::temp_directory_path() / ("bench_social_" + std::to_string(players)))
                 .string();
    std::filesystem::remove_all(folder);
  }
  yx::platform::CreateDirectories(folder);
  if (!yx::platform::FileExists(folder + "/" + std::string(yx::files::kCultivation))) {
    const auto start = Clock::now();
    Populate(folder, players);
    std::printf("wrote %d registered players in %.0f ms (%s)\n", players, MillisecondsSince(start),
                folder.c_str());
  }
#ifdef NDEBUG
  std::printf("optimised build\n");
#else
  std::printf("debug build: figures are not representative\n");
#endif
  Time(folder, "修为榜");
  Time(folder, "修仙者人数");
  Time(folder, "同舟共济100");
  return 0;
}
