#include "social/registered_players.h"

#include <algorithm>

#include "store/player_files.h"

namespace yx {

std::string RegisteredPlayerCountText(Store& store) {
  return store.Read(files::kIds, files::kCounterSection, files::kCounterKey);
}

int32_t RegisteredPlayerCount(Store& store) {
  return store.ReadInt32(files::kIds, files::kCounterSection, files::kCounterKey);
}

std::optional<int32_t> PlayerNumber(std::string_view name, int32_t count) {
  // Ten digits hold every 32-bit count; a leading zero is another name.
  if (name.empty() || name.size() > 10 || name.front() == '0') return std::nullopt;
  int64_t number = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > count) return std::nullopt;
  return static_cast<int32_t>(number);
}

std::vector<int32_t> RegisteredPlayers(Store& store, int32_t count) {
  std::vector<int32_t> players;
  store.ForEachEntry(files::kIds, files::kIdSection, [&](std::string_view, std::string_view id) {
    if (const std::optional<int32_t> number = PlayerNumber(id, count)) players.push_back(*number);
  });
  if (!std::is_sorted(players.begin(), players.end())) std::sort(players.begin(), players.end());
  players.erase(std::unique(players.begin(), players.end()), players.end());
  return players;
}

}  // namespace yx
