// PlayerIds given to senders on first contact (player_registry.h).
#include "world/player_registry.h"

#include <algorithm>

#include "ini/ini_rules.h"
#include "store/file_memo.h"
#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace yx {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// No number above this one and 当前ID数 is in use: the highest value of 修仙ID.ini's entries,
// read as the registry reads them (those beyond kHighestPlayerId name no player), as the file
// was when last read from disk. Only registration adds a PlayerId to the file otherwise, and it
// raises the counter to it, so one scan per version of the file on disk is enough.
int64_t HighestRegisteredPlayerId(Store& store) {
  return RememberedForFile(store, files::kIds, "highest PlayerId", [&store] {
    int64_t highest = 0;
    store.ForEachEntry(files::kIds, files::kIdSection, [&](std::string_view, std::string_view id) {
      const int64_t number = ParseInt64(id);
      if (number <= kHighestPlayerId) highest = std::max(highest, number);
    });
    return highest;
  });
}

}  // namespace

Registration RegisterPlayer(Store& store, std::string_view openId) {
  // An empty identifier would spend a fresh number on every message.
  if (!IsWritableKey(TrimName(openId))) return Registration::kUnkeyable;
  if (store.ReadInt32(files::kIds, files::kIdSection, openId) >= 1) {
    return Registration::kRegistered;
  }

  // Numbers are never given twice, whatever a hand edit did to the counter: the next number
  // lies above every PlayerId in use too.
  const int64_t counter = store.ReadInt64(files::kIds, files::kCounterSection, files::kCounterKey);
  const int64_t inUse = HighestRegisteredPlayerId(store);
  const int64_t last = std::max(counter, inUse);
  if (last >= kHighestPlayerId) return Registration::kNumbersExhausted;
  const double next = static_cast<double>(last + 1);
  store.WriteNumber(files::kIds, files::kIdSection, openId, next);
  store.WriteNumber(files::kIds, files::kCounterSection, files::kCounterKey, next);

  store.Write(files::kCultivation, files::kCultivationSection, PlayerIdOf(store, openId), "0");
  store.Write(files::kStones, files::kStonesSection, PlayerIdOf(store, openId), "0");
  return counter < inUse ? Registration::kRegisteredPastCounter : Registration::kRegistered;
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
