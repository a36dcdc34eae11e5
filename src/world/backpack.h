// The backpack file shared by the treasure pavilion, which fills it, and the backpack view,
// which shows it: 玩家背包.ini, one section per PlayerId, one count per item key.
#pragma once

#include <string_view>

namespace yx::backpack {

inline constexpr std::string_view kFile = "玩家背包.ini";

inline constexpr std::string_view kBouquet = "一束鲜花";
inline constexpr std::string_view kCrystalBall = "心愿水晶球";
inline constexpr std::string_view kRabbit = "星月兔兔";
inline constexpr std::string_view kLuckyCoin = "幸运币";   // won from the pool, never shown
inline constexpr std::string_view kRenameCard = "改名卡";  // shown; nothing in the game adds it

}  // namespace yx::backpack
