// What the console costs at scale. On a folder of N players (bench_folder.h) with a thousand
// sects and fifty pending reviews, the console (a store of its own on the folder, as in a
// process of its own) answers each page many times (its handlers' time without the network,
// p50 and p99), after its start (reading the files of a player's page into its cache, working
// out the figures, the check and the backups: its time is printed, with its first player page).
// The plug-in's exports (driven by the tests' recording host, in this process) play 修炼 after
// 修炼 alone, while the console starts, and while pages are served and the figures are worked
// out again and again beside them (a snapshot each time): the longest any command waited.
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
#include "host/exports.h"
#include "host/plugin_state.h"
#include "store/store.h"
#include "support/fake_host.h"
#include "web/console.h"
#include "world/sect_files.h"

namespace {

using yx::bench::Clock;
using yx::bench::MillisecondsSince;
using yx::bench::OpenIdOf;
using yx::bench::Percentile;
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

struct Commands {
  double longest = 0;
  double p99 = 0;
  int count = 0;
  int practised = 0;  // answered 修炼完成: the command wrote
};

// 修炼 through the exports from players spread over the folder until `done`, one every
// millisecond, and at least `atLeast` of them. `player` goes on from call to call, so that every
// 修炼 is a player's first (one that practised would only be told to wait).
Commands RunCommands(yx::test::FakeHost& host, int players, int& player,
                     const std::atomic<bool>& done, int atLeast) {
  std::vector<double> times;
  const std::string practise = yx::platform::Utf8ToGbk("修炼");
  const std::string doneText = "修炼完成";
  int practised = 0;
  while (!done.load() || static_cast<int>(times.size()) < atLeast) {
    player = static_cast<int>((player + 7919LL * 2) % players);
    const std::string user = OpenIdOf(std::max(4, player));
    const std::string id = std::to_string(times.size() + 1);
    host.ClearCalls();
    const auto start = Clock::now();
    onGroupMsg("", "500000", user.c_str(), id.c_str(), practise.c_str(), "", "");
    times.push_back(MillisecondsSince(start));
    for (const yx::test::FakeHostCall& call : host.CallsTo("发送群消息")) {
      for (const std::string& argument : call.args) {
        if (argument.find(doneText) != std::string::npos) ++practised;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {*std::max_element(times.begin(), times.end()), Percentile(times, 0.99),
          static_cast<int>(times.size()), practised};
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
  const std::filesystem::path runPath = base / ("bench_console_" + std::to_string(players));
  const std::filesystem::path folderPath = runPath / "插件数据" / "云岫问道录";
  const std::filesystem::path backupPath =
      base / ("bench_console_backup_" + std::to_string(players));
  std::filesystem::remove_all(runPath);
  std::filesystem::remove_all(backupPath);
  const std::string folder = Utf8(folderPath);
  yx::platform::CreateDirectories(folder);
  const int64_t anHourAgo = yx::IniStore(folder).Open().UnixTime() - 3600;
  yx::bench::Populate(folder, Utf8(backupPath), players, anHourAgo);
  PopulateSects(folder);

  yx::test::FakeHost host;
  yx::SetRunDirectory(Utf8(runPath));
  char name[256];
  char description[256];
  if (Init(name, description, host.FunctionTableGbk().c_str()) != 1) return 1;
  Enable();
  // The commands' own files are read once before anything is timed, as a running game has.
  std::atomic<bool> done{true};
  int player = 5;
  RunCommands(host, players, player, done, 1);

  // Alone: the commands without a console beside them.
  const Commands alone = RunCommands(host, players, player, done, 400);

  // The console as a process of its own: a store of its own on the folder, which meets the
  // plug-in's at the folder's lock on the journal as another process's would.
  yx::IniStore consoleStore(folder);
  yx::web::Console console(consoleStore, {yx::web::HashToken(kToken, "salt"), false, ""});
  // Its start: the files of a player's page read into its cache, a file at a time, and the
  // figures, the check and the backups worked out, while the commands go on.
  auto start = Clock::now();
  double background = 0;
  done.store(false);
  std::thread starting([&] {
    console.WaitForBackground();
    background = MillisecondsSince(start);
    done.store(true);
  });
  const Commands atStart = RunCommands(host, players, player, done, 0);
  starting.join();
  const yx::web::HttpResponse login =
      console.Handle({"POST", "/login", "", "token=" + std::string(kToken)});
  std::string cookie;
  for (const auto& [name, value] : login.headers) {
    if (name == "Set-Cookie") cookie = value.substr(0, value.find(';'));
  }
  const std::string middle = std::to_string(players / 2);
  // The console's first player page, after its start has read the files it needs.
  start = Clock::now();
  console.Handle({"GET", "/players/" + std::to_string(players / 3), cookie, ""});
  const double firstPlayerPage = MillisecondsSince(start);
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
      "%d players: the console's start (its cache a file at a time, then the figures from a "
      "snapshot read outside the lock, the check, the backups) %.0f ms; its first player page "
      "%.1f ms\n\n",
      players, background, firstPlayerPage);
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
  const Commands beside = RunCommands(host, players, player, done, 0);
  pagesThread.join();
  std::printf(
      "\n| 修炼 through the exports | commands | practised | p99 | longest |\n"
      "|---|---:|---:|---:|---:|\n| alone | %d | %d | %.2f | %.2f |\n"
      "| while the console starts | %d | %d | %.2f | %.2f |\n"
      "| beside the console (%d snapshots, every page each time) | %d | %d | %.2f | %.2f |\n",
      alone.count, alone.practised, alone.p99, alone.longest, atStart.count, atStart.practised,
      atStart.p99, atStart.longest, snapshots, beside.count, beside.practised, beside.p99,
      beside.longest);
  Disable();
  Uninit();
  std::filesystem::remove_all(runPath);
  std::filesystem::remove_all(backupPath);
  return 0;
}
