/*
 * Maps each shared player fact to its file, section and key, and passes reads and writes straight
 * to the Store without caching. Path facts live in a section per player; realm, balances and
 * seclusion live in one section keyed by player. The Entry functions return stored text, which can
 * tell a missing entry from "0"; the numeric ones can't.
 */
#include "world/player_state.h"

#include <algorithm>

#include "ladder/realm_ladder.h"
#include "store/value_rules.h"
#include "world/player_files.h"

namespace yx {

bool PathChosen(Store& store, std::string_view player) {
  return IsTrue(store.Read(files::kPathChoice, player, files::kChosenKey));
}

std::string PathOf(Store& store, std::string_view player) {
  return store.Read(files::kPathChoice, player, files::kPathKey);
}

bool OnNormalPath(Store& store, std::string_view player) {
  return PathOf(store, player) == kNormalPath;
}

// The path goes first, so the flag is not set before there is a path to go with it.
void RecordPath(Store& store, std::string_view player, std::string_view path) {
  store.Write(files::kPathChoice, player, files::kPathKey, path);
  store.Write(files::kPathChoice, player, files::kChosenKey, kTrue);
}

std::string RealmEntry(Store& store, std::string_view player) {
  return store.Read(files::kRealm, files::kRealmSection, player);
}

int32_t RealmIndexOf(Store& store, std::string_view player) {
  return store.ReadInt32(files::kRealm, files::kRealmSection, player);
}

// Takes a double so that a step past the 32-bit range arrives intact and can be clamped:
// 2147483648 is stored as 2147483647.
void SetRealmIndex(Store& store, std::string_view player, double index) {
  store.WriteNumber(files::kRealm, files::kRealmSection, player,
                    std::clamp(index, static_cast<double>(kFirstStorableRealm),
                               static_cast<double>(kLastStorableRealm)));
}

// The path is passed along because the display depends on it as well as on the realm entry; when
// that yields nothing, the text is "无".
std::string RealmText(Store& store, std::string_view player) {
  return RealmDisplay(RealmEntry(store, player), PathOf(store, player)).value_or("无");
}

// Tests for the entry, not its value, so a player with a balance of "0" is known.
bool IsKnownPlayer(Store& store, std::string_view player) {
  return !PointsEntry(store, player).empty();
}

std::string PointsEntry(Store& store, std::string_view player) {
  return store.Read(files::kCultivation, files::kCultivationSection, player);
}

std::string StonesEntry(Store& store, std::string_view player) {
  return store.Read(files::kStones, files::kStonesSection, player);
}

int64_t PointsOf(Store& store, std::string_view player) {
  return store.ReadInt64(files::kCultivation, files::kCultivationSection, player);
}

// Replaces the balance outright. For a change relative to the stored value use AddPoints, which
// leaves the reading and adding to the store in one call.
void SetPoints(Store& store, std::string_view player, double points) {
  store.WriteNumber(files::kCultivation, files::kCultivationSection, player, points);
}

int64_t StonesOf(Store& store, std::string_view player) {
  return store.ReadInt64(files::kStones, files::kStonesSection, player);
}

void SetStones(Store& store, std::string_view player, double stones) {
  store.WriteNumber(files::kStones, files::kStonesSection, player, stones);
}

void AddPoints(Store& store, std::string_view player, double points) {
  store.AddNumber(files::kCultivation, files::kCultivationSection, player, points);
}

void AddStones(Store& store, std::string_view player, double stones) {
  store.AddNumber(files::kStones, files::kStonesSection, player, stones);
}

bool InSeclusion(Store& store, std::string_view player) {
  return IsTrue(store.Read(files::kSeclusion, files::kSeclusionSection, player));
}

// Leaving seclusion stores kFalse and keeps the entry.
void SetSeclusion(Store& store, std::string_view player, bool inSeclusion) {
  store.Write(files::kSeclusion, files::kSeclusionSection, player, inSeclusion ? kTrue : kFalse);
}

}  // namespace yx
