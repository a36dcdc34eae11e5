// What the console costs at scale. On a folder of N players (bench_folder.h) with a thousand
// sects and fifty pending reviews, the console's handlers answer each page many times (its
// time without the network, p50 and p99), after the background figures have been worked out
// once (their time is printed too). Then commands go through the group router (the path the
// exports take) while pages are served and the figures are worked out again and again beside
// them, a snapshot each time: the longest any command waited, against the same commands with
// no console beside them.
//
//   bench_console [players]     (default 1000000; the folder under the system's temporary
//                                folder, removed afterwards)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_support/bench_folder.h"
#include "bench_support/bench_support.h"
#include "lifecycle/data_folder_setup.h"
#include "routing/router.h"
#include "store/store.h"
#include "web/console.h"
#include "world/sect_files.h"

namespace {

using yx::bench::Clock;
using yx::bench::MillisecondsSince;
using yx::bench::OpenIdOf;
using yx::bench::Utf8;
using yx::bench::WriteDataFile;

constexpr int kSects = 1000;
constexpr int kMembersEach = 30;
constexpr int kReviews = 50;
constexpr int kRequestsPerPage = 60;
constexpr std::string_view kToken = "bench";

void PopulateSects(const std::string& folder) {
  namespace files = yx::files;
  yx::platform::CreateDirectories(folder + "/" + std::string(files::kSectFolder));
  std::string info = "[宗门数]\r\n当前宗门数=" + std::to_string(kSects) + "\r\n";
  std::string members;
  std::string reviews = "[宗门名称]\r\n申请列表=|";
  for (int sect = 1; sect <= kSects; ++sect) {
    const std::string id = std::to_string(sect);
    std::string list = "|";
    for (int m = 0; m < kMembersEach; ++m) list += std::to_string(sect * kMembersEach + m) + "|";
    info += "[" + id + "]\r\n宗门ID=" + id + "\r\n宗门名称=宗门" + id + "\r\n宗门简介=简介" + id +
            "\r\n宗主ID=" + std::to_string(sect * kMembersEach) +
            "\r\n宗门等级=1\r\n宗门人数=" + std::to_string(kMembersEach) + "\r\n";
    members += "[" + id + "]\r\n宗门成员=" + list + "\r\n";
    if (sect <= kReviews) reviews += id + ":新名字|";
  }
  WriteDataFile(folder, files::kSectInfo, info);
  WriteDataFile(folder, files::kSectMembers, members);
  WriteDataFile(folder, files::kSectReview, reviews + "\r\n");
}

double Percentile(std::vector<double> samples, double share) {
  std::sort(samples.begin(), samples.end());
  const size_t at = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(at, samples.size() - 1)];
}

struct Commands {
  double longest = 0;
  double p99 = 0;
  int count = 0;
};

// 修炼 from players spread over the folder until `done`, one every millisecond.
Commands RunCommands(yx::RouteContext& context, int players, const std::atomic<bool>& done,
                     int atLeast) {
  std::vector<double> times;
  int player = 5;
  while (!done.load() || static_cast<int>(times.size()) < atLeast) {
    player = static_cast<int>((player + 7919LL * 2) % players);
    const auto start = Clock::now();
    yx::RouteGroupMessage(context, "bench", OpenIdOf(std::max(4, player)), "m", "修炼");
    times.push_back(MillisecondsSince(start));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {*std::max_element(times.begin(), times.end()), Percentile(times, 0.99),
          static_cast<int>(times.size())};
}

}  // namespace

int main(int argc, char** argv) {
  const int players = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000000;
#ifdef NDEBUG
  std::printf("optimised build; times in ms\n\n");
#else
  std::printf("debug build: figures are not representative\n\n");
#endif
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  const std::filesystem::path folderPath = base / ("bench_console_" + std::to_string(players));
  const std::filesystem::path backupPath =
      base / ("bench_console_backup_" + std::to_string(players));
  std::filesystem::remove_all(folderPath);
  std::filesystem::remove_all(backupPath);
  const std::string folder = Utf8(folderPath);
  yx::platform::CreateDirectories(folder);
  const int64_t anHourAgo = yx::IniStore(folder).Open().UnixTime() - 3600;
  yx::bench::Populate(folder, Utf8(backupPath), players, anHourAgo);
  PopulateSects(folder);

  yx::IniStore store(folder);
  yx::PrepareDataFolder(store);
  yx::bench::SilentHost host;
  yx::RouteContext context{store, "boss", host};
  // The commands' own files are read once before anything is timed, as a running game has.
  yx::RouteGroupMessage(context, "bench", OpenIdOf(3), "m", "修炼");

  // Alone: the commands without a console beside them.
  std::atomic<bool> done{true};
  const Commands alone = RunCommands(context, players, done, 400);

  yx::web::Console console(store, {yx::web::HashToken(kToken, "salt"), false, ""});
  auto start = Clock::now();
  console.WaitForBackground();
  const double background = MillisecondsSince(start);
  const yx::web::HttpResponse login =
      console.Handle({"POST", "/login", "", "token=" + std::string(kToken)});
  std::string cookie;
  for (const auto& [name, value] : login.headers) {
    if (name == "Set-Cookie") cookie = value.substr(0, value.find(';'));
  }
  const std::string middle = std::to_string(players / 2);
  const std::vector<std::string> pages = {"/",
                                          "/players",
                                          "/players?q=player-" + middle + "&page=1",
                                          "/players?q=" + middle,
                                          "/players/" + middle,
                                          "/rankings",
                                          "/sects",
                                          "/sects?page=20",
                                          "/settings",
                                          "/backups"};
  std::printf(
      "background figures of %d players: %.0f ms (a snapshot, then read outside the lock)\n\n",
      players, background);
  std::printf("| page | p50 | p99 | bytes |\n|---|---:|---:|---:|\n");
  for (const std::string& page : pages) {
    std::vector<double> times;
    size_t bytes = 0;
    for (int i = 0; i < kRequestsPerPage; ++i) {
      start = Clock::now();
      const yx::web::HttpResponse response = console.Handle({"GET", page, cookie, ""});
      times.push_back(MillisecondsSince(start));
      bytes = response.body.size();
      if (response.status != 200)
        std::fprintf(stderr, "%s answered %u\n", page.c_str(), response.status);
    }
    std::printf("| `%s` | %.2f | %.2f | %zu |\n", page.c_str(), Percentile(times, 0.5),
                Percentile(times, 0.99), bytes);
  }

  // Beside: pages served and the figures worked out anew (each a snapshot under the lock) while
  // the commands go on.
  done.store(false);
  int snapshots = 0;
  std::thread pagesThread([&] {
    for (int round = 0; round < 5; ++round) {
      console.WaitForBackground();
      ++snapshots;
      for (const std::string& page : pages) console.Handle({"GET", page, cookie, ""});
    }
    done.store(true);
  });
  const Commands beside = RunCommands(context, players, done, 0);
  pagesThread.join();
  std::printf(
      "\n| 修炼 through the router | commands | p99 | longest |\n|---|---:|---:|---:|\n"
      "| alone | %d | %.2f | %.2f |\n| beside the console (%d snapshots, every page each time) | "
      "%d "
      "| %.2f | %.2f |\n",
      alone.count, alone.p99, alone.longest, snapshots, beside.count, beside.p99, beside.longest);
  std::filesystem::remove_all(folderPath);
  std::filesystem::remove_all(backupPath);
  return 0;
}
