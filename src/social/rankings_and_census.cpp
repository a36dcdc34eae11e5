#include "social/rankings_and_census.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ladder/realm_ladder.h"
#include "social/registered_players.h"
#include "store/player_files.h"

namespace yx {
namespace {

constexpr size_t kRankedPlayers = 10;
constexpr std::string_view kPathKey = "修炼方向";

struct Ranked {
  int64_t value;
  int32_t id;
};

// The top of all registered players by one property-layout value. Players are visited in
// ascending PlayerId and a newcomer goes behind every kept entry of equal value, so ties keep
// ascending PlayerId order; the kept list never exceeds ten, so the walk stays linear.
std::vector<Ranked> TopPlayers(Store& store, std::string_view file, std::string_view section) {
  std::vector<Ranked> top;
  top.reserve(kRankedPlayers + 1);
  const int32_t count = RegisteredPlayerCount(store);
  for (int32_t id = 1; id <= count; ++id) {
    const int64_t value = store.ReadInt64(file, section, std::to_string(id));
    if (top.size() == kRankedPlayers && value <= top.back().value) continue;
    size_t place = top.size();
    while (place > 0 && top[place - 1].value < value) --place;
    top.insert(top.begin() + static_cast<std::ptrdiff_t>(place), Ranked{value, id});
    if (top.size() > kRankedPlayers) top.pop_back();
  }
  return top;
}

std::string Ranking(Store& store, std::string_view file, std::string_view section,
                    std::string_view header, std::string_view label) {
  std::string reply(header);
  const std::vector<Ranked> top = TopPlayers(store, file, section);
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
  for (int32_t id = 1; id <= count; ++id) {
    const std::string path = store.Read(files::kPathChoice, std::to_string(id), kPathKey);
    if (path == kNormalPath) ++normal;
    if (path == kUnlimitedPath) ++unlimited;
  }
  const int64_t none = static_cast<int64_t>(count) - normal - unlimited;
  return "────────────\r\n┃当前修仙者人数：" + countText + "\r\n────────────\r\n┃有" +
         std::to_string(normal) + "人选择了正常练气\r\n┃有" + std::to_string(unlimited) +
         "人选择了无限练气\r\n┃有" + std::to_string(none) + "人未选择突破方向\r\n────────────";
}

}  // namespace yx
