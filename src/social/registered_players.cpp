/*
 * Reads the registry's counter as text or as a number, and checks whether a name is a player
 * number within it.
 */
#include "social/registered_players.h"

#include "store/value_rules.h"
#include "world/registry_files.h"

namespace yx {

std::string RegisteredPlayerCountText(Store& store) {
  return store.Read(files::kIds, files::kCounterSection, files::kCounterKey);
}

int32_t RegisteredPlayerCount(Store& store) {
  return store.ReadInt32(files::kIds, files::kCounterSection, files::kCounterKey);
}

std::optional<int32_t> PlayerNumber(std::string_view name, int32_t count) {
  const std::optional<int32_t> number = IdNumber(name);
  // With count 7, "7" passes and "8" gives nullopt.
  if (!number || *number > count) return std::nullopt;
  return number;
}

}  // namespace yx
