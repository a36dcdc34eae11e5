// The data folder the benchmarks measure on: players who have practised, mined and chosen their
// paths for a while, written directly (registering a million senders one message at a time
// would take far longer than the figures measured).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bench_support/bench_support.h"
#include "ladder/realm_ladder.h"
#include "platform/platform.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx::bench {

// Odd players practised an hour ago and hold six-digit points, which a practice keeps at six
// digits; even players never practised (cooldown "0") and hold points just below 10000, which
// a practice takes to five digits.
inline bool Grows(int id) { return id % 2 == 0; }

// One property-layout file: [section] PlayerId=value for every player.
template <typename Value>
void WriteProperty(const std::string& folder, std::string_view name, std::string_view section,
                   int players, Value value) {
  std::string text = "[" + std::string(section) + "]\r\n";
  for (int id = 1; id <= players; ++id) text += std::to_string(id) + "=" + value(id) + "\r\n";
  WriteDataFile(folder, name, text);
}

// The files of players who have practised, mined and chosen their paths for a while.
inline void Populate(const std::string& folder, const std::string& backupRoot, int players,
                     int64_t anHourAgo) {
  platform::CreateDirectories(folder + "/修仙设置");
  std::string ids = "[修仙ID]\r\n";
  for (int id = 1; id <= players; ++id) ids += OpenIdOf(id) + "=" + std::to_string(id) + "\r\n";
  ids += "[当前ID数]\r\n当前ID数=" + std::to_string(players) + "\r\n";
  WriteDataFile(folder, files::kIds, ids);
  const std::string stamp = std::to_string(anHourAgo);
  WriteProperty(folder, files::kCultivation, files::kCultivationSection, players, [](int id) {
    return std::to_string(Grows(id) ? 7500 + id % 2500 : 100000 + (id * 7919LL) % 800000);
  });
  WriteProperty(folder, files::kStones, files::kStonesSection, players,
                [](int id) { return std::to_string((id * 104729LL) % 999983); });
  WriteProperty(folder, files::kRealm, files::kRealmSection, players,
                [](int id) { return std::to_string(id % 30); });
  WriteProperty(folder, files::kPracticeCooldown, files::kPracticeCooldownSection, players,
                [&](int id) { return Grows(id) ? std::string("0") : stamp; });
  WriteProperty(folder, files::kMiningCooldown, files::kMiningCooldownSection, players,
                [&](int) { return stamp; });
  WriteProperty(folder, files::kSeclusion, files::kSeclusionSection, players,
                [](int) { return std::string("假"); });
  std::string paths;
  for (int id = 1; id <= players; ++id) {
    if (id % 3 == 0) continue;
    paths += "[" + std::to_string(id) + "]\r\n已选择=真\r\n修炼方向=" +
             std::string(id % 3 == 1 ? kNormalPath : kUnlimitedPath) + "\r\n";
  }
  WriteDataFile(folder, files::kPathChoice, paths);
  WriteDataFile(folder, files::kPracticeReward, "[获得修为]\r\n下限=2500\r\n上限=5000\r\n");
  WriteDataFile(folder, files::kDeployment, "[部署]\r\n备份目录=" + backupRoot + "\r\n");
}

}  // namespace yx::bench
