// How a command's cost grows with the number of players. For each folder size it writes a
// data folder of registered players as a long-running game holds them, starts the store on it
// as Enable does, then sends commands through the group router (registration check, command,
// journal, files), each timed alone:
//   Enable    the store's part of Enable on a folder it has never read (the data folder's
//             setup and the master's id), then the first 修仙者人数 and the first 修炼 after it
//   修炼      one player's practice, a different player each time: players whose cooldown and
//             points keep their lengths (p50 and p99), and players whose cooldown grows from
//             "0" to a stamp and whose points gain a digit (p50, p99, max, and the share of
//             that time spent in the commands that compacted a file)
//   register  a new sender's first message
//   修为榜    a ranking scan, 修仙者人数 the census, 同舟共济 a change of every player
//   backup    one backup pass on its own thread while practices go on: the pass's time and
//             the longest any practice waited meanwhile
//   journal   one 200-byte append + sync of a file in the same folder, what any durable
//             command needs at least
//   memory    the most the process held over what it held before the store was opened,
//             sampled every millisecond over the whole run, against the folder's bytes
//
//   bench_store [players ...]     (defaults: 1000 100000 1000000; folders under the system's
//                                  temporary folder, removed afterwards)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backup/backup_pass.h"
#include "bench_support/bench_folder.h"
#include "bench_support/bench_support.h"
#include "ladder/realm_ladder.h"
#include "lifecycle/data_folder_setup.h"
#include "platform/platform.h"
#include "routing/router.h"
#include "store/store.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace {

using yx::bench::Clock;
using yx::bench::Grows;
using yx::bench::MillisecondsSince;
using yx::bench::OpenIdOf;
using yx::bench::Percentile;
using yx::bench::Populate;
using yx::bench::SilentHost;
using yx::bench::Utf8;
using yx::bench::WriteDataFile;

uint64_t FolderBytes(const std::filesystem::path& folder) {
  uint64_t total = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

// The most the process holds while it runs, read every millisecond on a thread of its own.
class PeakMemory {
 public:
  PeakMemory()
      : thread_([this] {
          while (!done_.load()) {
            peak_.store(std::max(peak_.load(), yx::platform::ResidentBytes()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  uint64_t Stop() {
    done_.store(true);
    thread_.join();
    return std::max(peak_.load(), yx::platform::ResidentBytes());
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<uint64_t> peak_{0};
  std::thread thread_;
};

struct Figures {
  int players = 0;
  double enable = 0, firstCensus = 0, firstPractice = 0;
  double steadyP50 = 0, steadyP99 = 0;
  double growP50 = 0, growP99 = 0, growMax = 0, compactShare = 0;
  int compactions = 0;
  double registration = 0, ranking = 0, census = 0, everyone = 0;
  double backupPass = 0, backupWait = 0;
  double journal = 0;
  double peakMiB = 0, folderMiB = 0;
};

Figures Measure(int players) {
  Figures f;
  f.players = players;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  const std::filesystem::path folderPath = base / ("bench_store_" + std::to_string(players));
  const std::filesystem::path backupPath = base / ("bench_store_backup_" + std::to_string(players));
  std::filesystem::remove_all(folderPath);
  std::filesystem::remove_all(backupPath);
  const std::string folder = Utf8(folderPath);
  yx::platform::CreateDirectories(folder);
  const int64_t anHourAgo = yx::IniStore(folder).Open().UnixTime() - 3600;
  Populate(folder, Utf8(backupPath), players, anHourAgo);

  const uint64_t baseline = yx::platform::ResidentBytes();
  PeakMemory peak;
  SilentHost host;
  auto data = std::make_unique<yx::IniStore>(folder);
  // Compactions announce themselves through the store's step hook.
  std::atomic<bool> compacted{false};
  data->SetStepHook([&](std::string_view step, const std::string&) {
    if (step == "compact") compacted.store(true);
    return true;
  });
  yx::RouteContext context{*data, "boss", host};
  auto send = [&](int sender, const std::string& text) {
    const auto start = Clock::now();
    yx::RouteGroupMessage(context, "bench", OpenIdOf(sender), "m", text);
    return MillisecondsSince(start);
  };

  auto start = Clock::now();
  yx::PrepareDataFolder(*data);
  yx::ReadMasterOpenId(*data);
  f.enable = MillisecondsSince(start);
  f.firstCensus = send(1, "修仙者人数");
  f.firstPractice = send(3, "修炼");  // reads the rest of the files a practice needs

  constexpr int kPractices = 400;
  std::vector<double> steady, grow;
  double compactTime = 0, growTime = 0;
  int player = 5;
  auto next = [&](bool growing) {
    // Spread over the folder: a different player of the wanted kind each time.
    player = static_cast<int>((player + 7919LL * 2) % players);
    int id = std::max(4, player);
    if (Grows(id) != growing) id = id + 1 <= players ? id + 1 : id - 1;
    return id;
  };
  for (int i = 0; i < kPractices; ++i) steady.push_back(send(next(false), "修炼"));
  for (int i = 0; i < kPractices; ++i) {
    compacted.store(false);
    const double t = send(next(true), "修炼");
    grow.push_back(t);
    growTime += t;
    if (compacted.load()) {
      compactTime += t;
      ++f.compactions;
    }
  }
  f.steadyP50 = Percentile(steady, 0.5);
  f.steadyP99 = Percentile(steady, 0.99);
  f.growP50 = Percentile(grow, 0.5);
  f.growP99 = Percentile(grow, 0.99);
  f.growMax = *std::max_element(grow.begin(), grow.end());
  f.compactShare = growTime > 0 ? compactTime / growTime : 0;

  constexpr int kRegistrations = 50;
  std::vector<double> registration;
  for (int i = 1; i <= kRegistrations; ++i) registration.push_back(send(players + i, "菜单"));
  f.registration = Percentile(registration, 0.5);
  f.ranking = send(1, "修为榜");
  f.census = send(1, "修仙者人数");
  f.everyone = send(1, "同舟共济100");

  // A backup pass beside commands: the longest a practice waits while it runs.
  {
    yx::StopSignal stop;
    std::atomic<bool> passDone{false};
    double passTime = 0;
    std::thread pass([&] {
      const auto passStart = Clock::now();
      yx::RunBackupPass(*data, stop);
      passTime = MillisecondsSince(passStart);
      passDone.store(true);
    });
    double longest = 0;
    while (!passDone.load()) {
      longest = std::max(longest, send(next(false), "修炼"));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pass.join();
    f.backupPass = passTime;
    f.backupWait = longest;
  }

  std::vector<double> journal;
  const std::string probe = folder + "/bench.probe";
  const std::string record(200, 'j');
  for (int i = 0; i < 200; ++i) {
    const auto journalStart = Clock::now();
    yx::platform::AppendDurably(probe, record);
    journal.push_back(MillisecondsSince(journalStart));
  }
  yx::platform::RemoveTree(probe);
  f.journal = Percentile(journal, 0.5);
  f.folderMiB = FolderBytes(folderPath) / 1048576.0;
  const uint64_t most = peak.Stop();
  f.peakMiB = most > baseline ? (most - baseline) / 1048576.0 : 0;
  data.reset();
  std::filesystem::remove_all(folderPath);
  std::filesystem::remove_all(backupPath);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(8, std::atoi(argv[i])));
  if (sizes.empty()) sizes = {1000, 100000, 1000000};
#ifdef NDEBUG
  std::printf("optimised build; times in ms, memory in MiB\n\n");
#else
  std::printf("debug build: figures are not representative\n\n");
#endif
  std::vector<Figures> all;
  for (int players : sizes) {
    all.push_back(Measure(players));
    std::fprintf(stderr, "%d players measured\n", players);
  }
  std::printf(
      "|   players |   Enable | 1st 修仙者人数 | 1st 修炼 | 修炼 p50 | 修炼 p99 | register | "
      "  修为榜 | 修仙者人数 | 同舟共济 | journal |\n"
      "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Figures& f : all) {
    std::printf(
        "| %9d | %8.1f | %14.1f | %8.1f | %8.2f | %8.2f | %8.2f | %8.1f | %10.1f | %8.1f | "
        "%7.2f |\n",
        f.players, f.enable, f.firstCensus, f.firstPractice, f.steadyP50, f.steadyP99,
        f.registration, f.ranking, f.census, f.everyone, f.journal);
  }
  std::printf(
      "\n|   players | growing p50 | growing p99 | growing max | compactions | their share | "
      "p50 / same-length p50 | backup pass | longest wait | folder | peak memory | peak / "
      "folder |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Figures& f : all) {
    std::printf(
        "| %9d | %11.2f | %11.2f | %11.2f | %11d | %10.0f%% | %21.2f | %11.0f | %12.2f | %6.1f | "
        "%11.1f | %13.2f |\n",
        f.players, f.growP50, f.growP99, f.growMax, f.compactions, 100 * f.compactShare,
        f.growP50 / f.steadyP50, f.backupPass, f.backupWait, f.folderMiB, f.peakMiB,
        f.peakMiB / f.folderMiB);
  }
  return 0;
}
