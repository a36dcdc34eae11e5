#include "social/rankings_and_census.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ladder/realm_ladder.h"
#include "social/registered_players.h"
#include "store/value_rules.h"
#include "world/player_files.h"

namespace yx {
namespace {

constexpr size_t kRankedPlayers = 10;

// Rank order: value descending, equal values in ascending PlayerId.
bool RanksBefore(const RankedPlayer& a, const RankedPlayer& b) {
  return a.value != b.value ? a.value > b.value : a.id < b.id;
}

}  // namespace

// Of the players without an entry, only the `places` lowest PlayerIds can rank (they tie at 0,
// and ties go by PlayerId), so the walk over the missing numbers stops there, however high the
// counter.
std::vector<RankedPlayer> TopRanked(int32_t count, const EntryWalk& walk, size_t places) {
  std::vector<RankedPlayer> top;
  if (places == 0) return top;
  top.reserve(places + 1);
  const auto consider = [&top, places](RankedPlayer candidate) {
    if (top.size() == places && !RanksBefore(candidate, top.back())) return;
    top.insert(std::upper_bound(top.begin(), top.end(), candidate, RanksBefore), candidate);
    if (top.size() > places) top.pop_back();
  };
  std::vector<int32_t> withEntry;
  walk([&](std::string_view key, std::string_view value) {
    const std::optional<int32_t> id = PlayerNumber(key, count);
    if (!id) return;
    withEntry.push_back(*id);
    consider({ParseInt64(value), *id});
  });
  // The lowest numbers without an entry lie below entries + places + 1, whatever the counter.
  const int64_t bound = std::min<int64_t>(
      count, static_cast<int64_t>(withEntry.size()) + static_cast<int64_t>(places) + 1);
  std::vector<bool> present(static_cast<size_t>(std::max<int64_t>(bound, 0)) + 1);
  for (const int32_t id : withEntry) {
    if (id <= bound) present[static_cast<size_t>(id)] = true;
  }
  size_t missing = 0;
  for (int64_t id = 1; id <= bound && missing < places; ++id) {
    if (present[static_cast<size_t>(id)]) continue;
    consider({0, static_cast<int32_t>(id)});
    ++missing;
  }
  return top;
}

namespace {

std::string Ranking(Store& store, std::string_view file, std::string_view section,
                    std::string_view header, std::string_view label) {
  std::string reply(header);
  const std::vector<RankedPlayer> top = TopRanked(
      RegisteredPlayerCount(store),
      [&](const EntryVisitor& visit) { store.ForEachEntry(file, section, visit); }, kRankedPlayers);
  for (size_t rank = 0; rank < top.size(); ++rank) {
    reply += "\r\n┃No." + std::to_string(rank + 1) + "\r\n┃修仙ID：" + std::to_string(top[rank].id);
    reply += label;
    reply += std::to_string(top[rank].value) + "\r\n──────────────";
  }
  return reply;
}

}  // namespace

std::string RankCultivation(Store& store) {
  return Ranking(store, files::kCultivation, files::kCultivationSection,
                 "━━━━━━━━━━━━━━\r\n┃修为榜\r\n━━━━━━━━━━━━━━", "\r\n┃修为：");
}

std::string RankSpiritStones(Store& store) {
  return Ranking(store, files::kStones, files::kStonesSection,
                 "━━━━━━━━━━━━━━\r\n┃灵石榜\r\n━━━━━━━━━━━━━━", "\r\n┃灵石：");
}

std::string ReportCensus(Store& store) {
  const std::string countText = RegisteredPlayerCountText(store);
  const int32_t count = RegisteredPlayerCount(store);
  int64_t normal = 0;
  int64_t unlimited = 0;
  store.ForEachSection(files::kPathChoice, files::kPathKey,
                       [&](std::string_view section, std::optional<std::string_view> path) {
                         if (!path || !PlayerNumber(section, count)) return;
                         if (*path == kNormalPath) ++normal;
                         if (*path == kUnlimitedPath) ++unlimited;
                       });
  // Everyone else among 1 .. 当前ID数, an id without any entry included, has chosen no path.
  const int64_t none = static_cast<int64_t>(count) - normal - unlimited;
  return "────────────\r\n┃当前修仙者人数：" + countText + "\r\n────────────\r\n┃有" +
         std::to_string(normal) + "人选择了正常练气\r\n┃有" + std::to_string(unlimited) +
         "人选择了无限练气\r\n┃有" + std::to_string(none) + "人未选择突破方向\r\n────────────";
}

}  // namespace yx
