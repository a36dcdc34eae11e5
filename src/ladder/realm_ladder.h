// The realm ladder: names, costs, success rates and penalties of every realm step, the ranges
// of the trunk, tribulation and branches, and the unlimited qi-refining scale. Constant data.
// An index outside the ladder's named rows is an empty slot: empty name, cost 0, rate 0,
// penalty 0 — never an out-of-bounds access.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yx {

std::string_view RealmName(int32_t index);
int64_t StepCost(int32_t index);
int32_t StepRate(int32_t index);
int32_t StepPenalty(int32_t index);

bool InTribulation(int32_t realm);     // 41 .. 52
bool AtImmortalSummit(int32_t realm);  // 155 .. 199
bool AtDemonSummit(int32_t realm);     // 302 and above

// The unlimited path: RealmIndex 1000 + layer.
inline constexpr int32_t kUnlimitedBase = 1000;
inline constexpr int32_t kUnlimitedRate = 60;
inline constexpr int64_t kUnlimitedPenalty = 300;
// (realm - 999) * 3000: what the balance must hold to roll for the next layer. A layer below 0
// (only a hand edit stores one) would cost 0 or less there; it costs the 300 a failure takes
// instead, so that no roll is made whose failure the balance cannot pay.
int64_t UnlimitedStepCost(int32_t realm);

inline constexpr std::string_view kNormalPath = "正常练气";
inline constexpr std::string_view kUnlimitedPath = "无限练气";

// The realm text of a reply, from the stored 修仙境界 entry and 修炼方向. nullopt is the "无"
// form (no entry, or "0" on the normal path); otherwise "练气N层" or the realm's name (possibly
// empty for an index no row names).
std::optional<std::string> RealmDisplay(std::string_view realmEntry, std::string_view path);

}  // namespace yx
