// PlayerIds given to senders on first contact (player_registry.h).
#include "store/player_registry.h"

#include <algorithm>

#include "store/ini_rules.h"
#include "store/player_files.h"

namespace yx {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

Registration RegisterPlayer(Store& store, std::string_view openId) {
  // An empty identifier would spend a fresh number on every message.
  if (!IsWritableKey(TrimName(openId))) return Registration::kUnkeyable;
  if (store.ReadInt32(files::kIds, files::kIdSection, openId) >= 1) {
    return Registration::kRegistered;
  }

  const int64_t counter = store.ReadInt64(files::kIds, files::kCounterSection, files::kCounterKey);
  // A counter below 0 would hand out numbers that read as unregistered and climb back onto
  // players who have them; one at the limit would repeat the last number.
  if (counter < 0 || counter >= kHighestPlayerId) return Registration::kNumbersExhausted;
  const double next = static_cast<double>(counter + 1);
  store.WriteNumber(files::kIds, files::kIdSection, openId, next);
  store.WriteNumber(files::kIds, files::kCounterSection, files::kCounterKey, next);

  store.Write(files::kCultivation, files::kCultivationSection, PlayerIdOf(store, openId), "0");
  store.Write(files::kStones, files::kStonesSection, PlayerIdOf(store, openId), "0");
  return Registration::kRegistered;
}

std::string PlayerIdOf(Store& store, std::string_view openId) {
  return store.Read(files::kIds, files::kIdSection, openId);
}

std::string NamedPlayerId(std::string_view argument) {
  const std::string_view trimmed = TrimName(argument);
  if (std::any_of(trimmed.begin(), trimmed.end(), IsControl)) return {};
  return std::string(trimmed);
}

}  // namespace yx
