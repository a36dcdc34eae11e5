// How a command's cost grows with the number of players. For each folder size it writes a
// data folder of registered players as a long-running game holds them, then sends commands
// through the group router (registration check, command, journal, files), each timed alone:
//   修炼      one player's practice, a different player each time (p50 and p99)
//   register  a new sender's first message
//   修为榜    a ranking scan, 修仙者人数 the census, 同舟共济 a change of every player
//   journal   one 200-byte append + sync of a file in the same folder, what any durable
//             command needs at least
//   memory    what the process holds over what it held before the store was opened
//
//   bench_store [players ...]     (defaults: 1000 100000 1000000; folders under the system's
//                                  temporary folder, removed afterwards)
#include <algorithm>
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
#include "store/player_files.h"
#include "store/store.h"

namespace {

using yx::bench::Clock;
using yx::bench::MillisecondsSince;
using yx::bench::OpenIdOf;
using yx::bench::SilentHost;
using yx::bench::Utf8;
using yx::bench::WriteDataFile;

// One property-layout file: [section] PlayerId=value for every player.
template <typename Value>
void WriteProperty(const std::string& folder, std::string_view name, std::string_view section,
                   int players, Value value) {
  std::string text = "[" + std::string(section) + "]\r\n";
  for (int id = 1; id <= players; ++id) text += std::to_string(id) + "=" + value(id) + "\r\n";
  WriteDataFile(folder, name, text);
}

// The files of players who have practised, mined and chosen their paths for a while; every
// cooldown an hour old, so that every player may practise.
void Populate(const std::string& folder, int players, int64_t anHourAgo) {
  namespace files = yx::files;
  yx::platform::CreateDirectories(folder + "/修仙设置");
  std::string ids = "[修仙ID]\r\n";
  for (int id = 1; id <= players; ++id) ids += OpenIdOf(id) + "=" + std::to_string(id) + "\r\n";
  ids += "[当前ID数]\r\n当前ID数=" + std::to_string(players) + "\r\n";
  WriteDataFile(folder, files::kIds, ids);
  const std::string stamp = std::to_string(anHourAgo);
  auto number = [](int64_t factor, int64_t modulus) {
    return [=](int id) { return std::to_string((id * factor) % modulus); };
  };
  WriteProperty(folder, files::kCultivation, files::kCultivationSection, players,
                number(7919, 1000003));
  WriteProperty(folder, files::kStones, files::kStonesSection, players, number(104729, 999983));
  WriteProperty(folder, files::kRealm, files::kRealmSection, players, number(1, 30));
  WriteProperty(folder, files::kPracticeCooldown, files::kPracticeCooldownSection, players,
                [&](int) { return stamp; });
  WriteProperty(folder, files::kMiningCooldown, files::kMiningCooldownSection, players,
                [&](int) { return stamp; });
  WriteProperty(folder, files::kSeclusion, files::kSeclusionSection, players,
                [](int) { return std::string("假"); });
  std::string paths;
  for (int id = 1; id <= players; ++id) {
    if (id % 3 == 0) continue;
    paths += "[" + std::to_string(id) + "]\r\n已选择=真\r\n修炼方向=" +
             std::string(id % 3 == 1 ? yx::kNormalPath : yx::kUnlimitedPath) + "\r\n";
  }
  WriteDataFile(folder, files::kPathChoice, paths);
  WriteDataFile(folder, files::kPracticeReward, "[获得修为]\r\n下限=2500\r\n上限=5000\r\n");
}

double Percentile(std::vector<double> samples, double share) {
  std::sort(samples.begin(), samples.end());
  const size_t at = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(at, samples.size() - 1)];
}

void Measure(int players) {
  const std::filesystem::path folderPath =
      std::filesystem::temp_directory_path() / ("bench_store_" + std::to_string(players));
  std::filesystem::remove_all(folderPath);
  const std::string folder = Utf8(folderPath);
  yx::platform::CreateDirectories(folder);
  const int64_t anHourAgo = yx::IniStore(folder).Open().UnixTime() - 3600;
  Populate(folder, players, anHourAgo);

  const uint64_t baseline = yx::platform::ResidentBytes();
  SilentHost host;
  auto data = std::make_unique<yx::IniStore>(folder);
  yx::RouteContext context{*data, "boss", host};
  auto send = [&](int sender, const std::string& text) {
    const auto start = Clock::now();
    yx::RouteGroupMessage(context, "bench", OpenIdOf(sender), "m", text);
    return MillisecondsSince(start);
  };

  const double firstPractice = send(1, "修炼");  // reads every file the practice needs
  constexpr int kPractices = 400;
  std::vector<double> practice;
  for (int i = 1; i <= kPractices; ++i) {
    practice.push_back(send(2 + static_cast<int>((i * 7919LL) % (players - 1)), "修炼"));
  }
  constexpr int kRegistrations = 50;
  std::vector<double> registration;
  for (int i = 1; i <= kRegistrations; ++i) registration.push_back(send(players + i, "菜单"));
  const double ranking = send(1, "修为榜");
  const double census = send(1, "修仙者人数");
  const double everyone = send(1, "同舟共济100");
  const uint64_t held = yx::platform::ResidentBytes() - baseline;

  std::vector<double> journal;
  const std::string probe = folder + "/bench.probe";
  const std::string record(200, 'j');
  for (int i = 0; i < 200; ++i) {
    const auto start = Clock::now();
    yx::platform::AppendDurably(probe, record);
    journal.push_back(MillisecondsSince(start));
  }

  std::printf(
      "| %9d | %8.2f | %8.2f | %8.2f | %8.2f | %8.1f | %8.1f | %8.1f | %7.1f | %6.2f | %5.1f |\n",
      players, firstPractice, Percentile(practice, 0.5), Percentile(practice, 0.99),
      Percentile(registration, 0.5), ranking, census, everyone, held / 1048576.0,
      Percentile(journal, 0.5), Percentile(practice, 0.5) / Percentile(journal, 0.5));
  std::fflush(stdout);
  data.reset();
  std::filesystem::remove_all(folderPath);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(2, std::atoi(argv[i])));
  if (sizes.empty()) sizes = {1000, 100000, 1000000};
#ifdef NDEBUG
  std::printf("optimised build; times in ms, memory in MiB\n\n");
#else
  std::printf("debug build: figures are not representative\n\n");
#endif
  std::printf(
      "|   players | 1st 修炼 | 修炼 p50 | 修炼 p99 | register |   修为榜 | 修仙者人数 | "
      "同舟共济 |  memory | journal | 修炼 p50 / journal |\n"
      "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int players : sizes) Measure(players);
  return 0;
}
