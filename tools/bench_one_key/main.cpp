// How long 一键突破 takes on the unlimited path, where a large balance means up to billions of
// attempts (most of them drawn in runs at once, the last few rolled one by one). Every run is a
// whole command: open the store, run the handler, commit. Prints one line per balance. The data
// folder is a fresh one under the system's temporary folder, removed afterwards.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support/bench_support.h"
#include "cultivation/one_key_breakthrough.h"
#include "store/store.h"
#include "store/value_rules.h"
#include "world/player_files.h"

namespace {

using yx::Store;
namespace files = yx::files;
using yx::bench::Utf8;

// A player on the unlimited path at layer 0 holding `points`.
void SetUpPlayer(yx::IniStore& data, int64_t points) {
  Store store = data.Open();
  store.Write(files::kPathChoice, "1", "已选择", "真");
  store.Write(files::kPathChoice, "1", "修炼方向", "无限练气");
  store.Write(files::kRealm, files::kRealmSection, "1", "1000");
  store.Write(files::kCultivation, files::kCultivationSection, "1", std::to_string(points));
  store.Commit();
}

}  // namespace

int main() {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("yx_bench_one_key_" + std::to_string(stamp));
  std::filesystem::create_directories(folder);
  yx::IniStore data(Utf8(folder) + "/");
  yx::Random::ThisThread().Seed(20241007);

  std::printf("%20s %12s %10s %10s %10s\n", "balance", "attempts", "layer", "ms", "ns/try");
  for (const int64_t points : {10'000'000LL, 100'000'000LL, 1'000'000'000LL, 3'000'000'000LL,
                               10'000'000'000'000LL, 9'223'372'036'854'775'807LL}) {
    SetUpPlayer(data, points);
    const auto start = std::chrono::steady_clock::now();
    {
      Store store = data.Open();
      yx::OneKeyBreakthrough(store, "1", "");
      if (!store.Commit().ok) {
        std::fprintf(stderr, "commit failed\n");
        return 1;
      }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;

    Store store = data.Open();
    const int64_t layer = store.ReadInt64(files::kRealm, files::kRealmSection, "1") - 1000;
    const int64_t left = store.ReadInt64(files::kCultivation, files::kCultivationSection, "1");
    const int64_t attempts = layer + (points - left) / 300;
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    std::printf("%20lld %12lld %10lld %10.1f %10.1f\n", static_cast<long long>(points),
                static_cast<long long>(attempts), static_cast<long long>(layer), ms,
                ms * 1e6 / static_cast<double>(attempts));
  }
  std::filesystem::remove_all(folder);
  return 0;
}
