// The player-core entries every command family shares: path choice, realm, balances and the
// seclusion flag, each read and written in one place. All take the player's PlayerId.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

bool PathChosen(Store& store, std::string_view player);     // 突破选择 已选择 is "真"
std::string PathOf(Store& store, std::string_view player);  // 突破选择 修炼方向
bool OnNormalPath(Store& store, std::string_view player);   // 修炼方向 is "正常练气"
// Writes 修炼方向, then 已选择 "真".
void RecordPath(Store& store, std::string_view player, std::string_view path);

std::string RealmEntry(Store& store, std::string_view player);  // 修仙境界 as stored
int32_t RealmIndexOf(Store& store, std::string_view player);    // missing reads 0
// Realm indexes are 32-bit: a step beyond the last one writes the last one.
inline constexpr int32_t kFirstStorableRealm = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kLastStorableRealm = std::numeric_limits<int32_t>::max();
void SetRealmIndex(Store& store, std::string_view player, double index);
// The realm piece of the cards: the realm's name, "练气N层", or "无".
std::string RealmText(Store& store, std::string_view player);

// A PlayerId names a player once 玩家修为 holds an entry for it (registration writes "0").
bool IsKnownPlayer(Store& store, std::string_view player);
std::string PointsEntry(Store& store, std::string_view player);  // 玩家修为 as stored
std::string StonesEntry(Store& store, std::string_view player);  // 玩家灵石 as stored
int64_t PointsOf(Store& store, std::string_view player);         // 玩家修为
void SetPoints(Store& store, std::string_view player, double points);
int64_t StonesOf(Store& store, std::string_view player);  // 玩家灵石
void SetStones(Store& store, std::string_view player, double stones);
// Add to the stored balance (a missing one counts as 0), as one write.
void AddPoints(Store& store, std::string_view player, double points);
void AddStones(Store& store, std::string_view player, double stones);

bool InSeclusion(Store& store, std::string_view player);                     // 闭关 is "真"
void SetSeclusion(Store& store, std::string_view player, bool inSeclusion);  // "真" or "假"

}  // namespace yx
