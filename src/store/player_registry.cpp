#include "store/player_registry.h"

#include "store/ini_rules.h"
#include "store/player_files.h"

namespace yx {

bool RegisterPlayer(Store& store, std::string_view openId) {
  // An empty identifier would spend a fresh number on every message.
  if (!IsWritableKey(TrimName(openId))) return false;
  if (store.ReadInt32(files::kIds, files::kIdSection, openId) >= 1) return true;

  const double next = static_cast<double>(store.ReadInt64(files::kIds, files::kCounterSection,
                                                          files::kCounterKey)) +
                      1;
  store.WriteNumber(files::kIds, files::kIdSection, openId, next);
  store.WriteNumber(files::kIds, files::kCounterSection, files::kCounterKey, next);

  store.Write(files::kCultivation, files::kCultivationSection, PlayerIdOf(store, openId), "0");
  store.Write(files::kStones, files::kStonesSection, PlayerIdOf(store, openId), "0");
  return true;
}

std::string PlayerIdOf(Store& store, std::string_view openId) {
  return store.Read(files::kIds, files::kIdSection, openId);
}

}  // namespace yx
