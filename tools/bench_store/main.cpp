// How the store's cost grows with the number of players: for data folders of 1,000 to 100,000
// players it times a command that changes one player's points (read, write, commit: the
// whole file is rewritten), a registration, and a ranking-style read of every player's points
// in one command. Prints one line per folder size.
// The data folder is a fresh one under the system's temporary folder, removed afterwards.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "store/player_files.h"
#include "store/player_registry.h"
#include "store/store.h"

namespace {

using yx::Store;
namespace files = yx::files;
using Clock = std::chrono::steady_clock;

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

double MillisecondsSince(Clock::time_point start, int repeats) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

void Measure(const std::filesystem::path& folder, int players) {
  std::filesystem::create_directories(folder);
  yx::IniStore data(Utf8(folder));
  {
    Store store = data.Open();
    for (int i = 1; i <= players; ++i) {
      store.Write(files::kCultivation, files::kCultivationSection, std::to_string(i),
                  std::to_string(i * 37 % 100000));
    }
    store.WriteNumber(files::kIds, files::kCounterSection, files::kCounterKey, players);
    store.Commit();
  }

  constexpr int kChanges = 200;
  auto start = Clock::now();
  for (int round = 0; round < kChanges; ++round) {
    Store store = data.Open();
    const std::string player = std::to_string(round % players + 1);
    const int64_t points = store.ReadInt64(files::kCultivation, files::kCultivationSection, player);
    store.WriteNumber(files::kCultivation, files::kCultivationSection, player,
                      static_cast<double>(points) + 2500);
    store.Commit();
  }
  const double change = MillisecondsSince(start, kChanges);

  constexpr int kRegistrations = 50;
  start = Clock::now();
  for (int round = 0; round < kRegistrations; ++round) {
    Store store = data.Open();
    yx::RegisterPlayer(store, "NEW_SENDER_" + std::to_string(round));
    store.Commit();
  }
  const double registration = MillisecondsSince(start, kRegistrations);

  constexpr int kRankings = 10;
  int64_t checksum = 0;
  start = Clock::now();
  for (int round = 0; round < kRankings; ++round) {
    Store store = data.Open();
    const int32_t count = store.ReadInt32(files::kIds, files::kCounterSection, files::kCounterKey);
    for (int32_t i = 1; i <= count; ++i) {
      checksum +=
          store.ReadInt64(files::kCultivation, files::kCultivationSection, std::to_string(i));
    }
  }
  const double ranking = MillisecondsSince(start, kRankings);

  std::printf("%7d players: change one %8.3f ms, register %8.3f ms, read all %9.3f ms (sum %lld)\n",
              players, change, registration, ranking, static_cast<long long>(checksum));
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as soon as it is measured
  const auto stamp = Clock::now().time_since_epoch().count();
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("yx-bench-store-" + std::to_string(stamp));
  for (int players : {1000, 10000, 100000}) Measure(root / std::to_string(players), players);
  std::error_code error;
  std::filesystem::remove_all(root, error);
  return 0;
}
