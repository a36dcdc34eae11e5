#include "world/player_state.h"

#include <algorithm>

#include "ladder/realm_ladder.h"
#include "store/value_rules.h"
#include "world/player_files.h"

namespace yx {
namespace {

constexpr std::string_view kChosenKey = "已选择";
constexpr std::string_view kPathKey = "修炼方向";

}  // namespace

bool PathChosen(Store& store, const std::string& player) {
  return IsTrue(store.Read(files::kPathChoice, player, kChosenKey));
}

std::string PathOf(Store& store, const std::string& player) {
  return store.Read(files::kPathChoice, player, kPathKey);
}

bool OnNormalPath(Store& store, const std::string& player) {
  return PathOf(store, player) == kNormalPath;
}

void RecordPath(Store& store, const std::string& player, std::string_view path) {
  store.Write(files::kPathChoice, player, kPathKey, path);
  store.Write(files::kPathChoice, player, kChosenKey, kTrue);
}

std::string RealmEntry(Store& store, const std::string& player) {
  return store.Read(files::kRealm, files::kRealmSection, player);
}

int32_t RealmIndexOf(Store& store, const std::string& player) {
  return store.ReadInt32(files::kRealm, files::kRealmSection, player);
}

void SetRealmIndex(Store& store, const std::string& player, double index) {
  store.WriteNumber(files::kRealm, files::kRealmSection, player,
                    std::clamp(index, static_cast<double>(kFirstStorableRealm),
                               static_cast<double>(kLastStorableRealm)));
}

std::string RealmText(Store& store, const std::string& player) {
  return RealmDisplay(RealmEntry(store, player), PathOf(store, player)).value_or("无");
}

int64_t PointsOf(Store& store, const std::string& player) {
  return store.ReadInt64(files::kCultivation, files::kCultivationSection, player);
}

void SetPoints(Store& store, const std::string& player, double points) {
  store.WriteNumber(files::kCultivation, files::kCultivationSection, player, points);
}

int64_t StonesOf(Store& store, const std::string& player) {
  return store.ReadInt64(files::kStones, files::kStonesSection, player);
}

void SetStones(Store& store, const std::string& player, double stones) {
  store.WriteNumber(files::kStones, files::kStonesSection, player, stones);
}

bool InSeclusion(Store& store, const std::string& player) {
  return IsTrue(store.Read(files::kSeclusion, files::kSeclusionSection, player));
}

}  // namespace yx
