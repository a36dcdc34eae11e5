/*
 * Reads and writes the time stamps behind the game's waits. Both public functions ask WhereKept
 * for the file and section and then use the player as the key, so a new kind of wait needs only an
 * enum value and a case there.
 */
#include "world/cooldowns.h"

#include "world/duel_files.h"
#include "world/player_files.h"
#include "world/sect_files.h"

namespace yx {
namespace {

struct FileSection {
  std::string_view file;
  std::string_view section;
};

FileSection WhereKept(Cooldown which) {
  switch (which) {
    case Cooldown::kPractice:
      return {files::kPracticeCooldown, files::kPracticeCooldownSection};
    case Cooldown::kMining:
      return {files::kMiningCooldown, files::kMiningCooldownSection};
    case Cooldown::kSectCave:
      return {files::kSectCaveCooldown, files::kSectCaveCooldownSection};
    case Cooldown::kChallenged:
      // Both duel stamps share one file and differ only in section, so setting one leaves the
      // other alone.
      return {files::kDuelTimes, files::kChallengedSection};
    case Cooldown::kProtected:
      return {files::kDuelTimes, files::kProtectedSection};
  }
  return {};
}

}  // namespace

int64_t CooldownStamp(Store& store, Cooldown which, std::string_view player) {
  const FileSection where = WhereKept(which);
  return store.ReadInt64(where.file, where.section, player);
}

void SetCooldownStamp(Store& store, Cooldown which, std::string_view player,
                      std::string_view unixSeconds) {
  const FileSection where = WhereKept(which);
  store.Write(where.file, where.section, player, unixSeconds);
}

}  // namespace yx
