// The player-core files every command family reads: balances, realm, path, seclusion,
// cooldowns, sign-in and gender, one entry per PlayerId. The registry that hands out PlayerIds
// has its own names (registry_files.h).
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kCultivation = "玩家修为.ini";  // [修为] PlayerId
inline constexpr std::string_view kCultivationSection = "修为";
inline constexpr std::string_view kStones = "玩家灵石.ini";  // [灵石] PlayerId
inline constexpr std::string_view kStonesSection = "灵石";
inline constexpr std::string_view kRealm = "修仙境界.ini";  // [境界] PlayerId
inline constexpr std::string_view kRealmSection = "境界";

// [PlayerId] 已选择 = "真" once chosen, 修炼方向 = the path.
inline constexpr std::string_view kPathChoice = "突破选择.ini";
inline constexpr std::string_view kChosenKey = "已选择";
inline constexpr std::string_view kPathKey = "修炼方向";
// [PlayerId] 已选择 = "真" once the tribulation is decided, 渡劫方向 = which way it went.
inline constexpr std::string_view kAscensionChoice = "渡劫选择.ini";
inline constexpr std::string_view kAscensionKey = "渡劫方向";
inline constexpr std::string_view kAscended = "羽化升仙";
inline constexpr std::string_view kFellToDemon = "坠入魔道";

inline constexpr std::string_view kSeclusion = "闭关.ini";  // [闭关] PlayerId = "真" while in
inline constexpr std::string_view kSeclusionSection = "闭关";
// [PlayerId] 闭关时间 = Unix seconds when the seclusion began.
inline constexpr std::string_view kSeclusionTime = "闭关时间.ini";
inline constexpr std::string_view kSeclusionTimeKey = "闭关时间";

inline constexpr std::string_view kPracticeCooldown = "修炼CD.ini";  // [修炼CD] PlayerId
inline constexpr std::string_view kPracticeCooldownSection = "修炼CD";
inline constexpr std::string_view kMiningCooldown = "开采CD.ini";  // [开采CD] PlayerId
inline constexpr std::string_view kMiningCooldownSection = "开采CD";
inline constexpr std::string_view kSignIn = "修仙签到.ini";  // [DayKey] PlayerId

// [已设置] PlayerId = "真" once set; [修仙性别] PlayerId = "男" or "女".
inline constexpr std::string_view kGender = "修仙性别.ini";
inline constexpr std::string_view kGenderSetSection = "已设置";
inline constexpr std::string_view kGenderSection = "修仙性别";
inline constexpr std::string_view kMale = "男";
inline constexpr std::string_view kFemale = "女";

}  // namespace yx::files
