#include "social/master_grants.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "social/registered_players.h"
#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/player_registry.h"

namespace yx {
namespace {

constexpr std::string_view kNoRight = "你没有权限";

// The amount without its sign, also for the lowest 64-bit value.
std::string Magnitude(int64_t amount) {
  const uint64_t magnitude =
      amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  return std::to_string(magnitude);
}

std::string GrantToOne(Store& store, std::string_view command, std::string_view file,
                       std::string_view section, std::string_view suffix, const std::string& target,
                       int64_t amount, const std::string& player, const std::string& master) {
  if (!IsMaster(player, master)) return std::string(kNoRight);
  if (!store.AddNumber(file, section, target, static_cast<double>(amount))) {
    return GrantFormatText(command);
  }
  return "──────────────\r\n┃已给ID：" + target + (amount < 0 ? "\r\n┃扣除了" : "\r\n┃增加了") +
         Magnitude(amount) + std::string(suffix);
}

}  // namespace

std::string GrantFormatText(std::string_view command) {
  return "──────────────\r\n┃格式：" + std::string(command) + " ID:数量\r\n──────────────";
}

std::string GrantCultivation(Store& store, const std::string& target, int64_t amount,
                             const std::string& player, const std::string& master) {
  return GrantToOne(store, "赐修为", files::kCultivation, files::kCultivationSection,
                    "点修为\r\n──────────────", target, amount, player, master);
}

std::string GrantSpiritStones(Store& store, const std::string& target, int64_t amount,
                              const std::string& player, const std::string& master) {
  return GrantToOne(store, "赐灵石", files::kStones, files::kStonesSection,
                    "个灵石\r\n──────────────", target, amount, player, master);
}

std::string GrantStonesToAll(Store& store, int64_t amount, const std::string& player,
                             const std::string& master) {
  if (!IsMaster(player, master)) return std::string(kNoRight);
  const int32_t count = std::max(RegisteredPlayerCount(store), 0);
  // Only a range larger than the bound can hold that many numbers without an entry; only then
  // are the entries counted first, before anything is written.
  if (count > kMostNewBalances) {
    int64_t held = 0;
    store.ForEachEntry(files::kStones, files::kStonesSection,
                       [&](std::string_view key, std::string_view) {
                         if (PlayerNumber(key, count)) ++held;
                       });
    if (count - held > kMostNewBalances) return std::string(kCounterFarBeyondPlayers);
  }
  // One pass over the entries the file holds, each changed where it stands; then the numbers
  // without one, in ascending order. The range is at most the entries plus the bound.
  std::vector<bool> held(static_cast<size_t>(count) + 1);
  store.UpdateEachEntry(
      files::kStones, files::kStonesSection, [&](std::string_view key, std::string_view value) {
        const std::optional<int32_t> id = PlayerNumber(key, count);
        if (!id) return std::optional<std::string>();
        held[static_cast<size_t>(*id)] = true;
        return std::optional(
            IntegerText(static_cast<double>(ParseInt64(value)) + static_cast<double>(amount)));
      });
  for (int64_t id = 1; id <= count; ++id) {
    if (held[static_cast<size_t>(id)]) continue;
    store.WriteNumber(files::kStones, files::kStonesSection, std::to_string(id),
                      static_cast<double>(amount));
  }
  return (amount < 0 ? "已给所有玩家扣除" : "已给所有玩家发放") + Magnitude(amount) + "灵石";
}

}  // namespace yx
