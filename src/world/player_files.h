// Names of the player-core files and their sections, shared by every command.
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kIds = "修仙ID.ini";  // [修仙ID] openId = PlayerId
inline constexpr std::string_view kIdSection = "修仙ID";
inline constexpr std::string_view kCounterSection = "当前ID数";  // [当前ID数] 当前ID数
inline constexpr std::string_view kCounterKey = "当前ID数";
inline constexpr std::string_view kCultivation = "玩家修为.ini";  // [修为] PlayerId
inline constexpr std::string_view kCultivationSection = "修为";
inline constexpr std::string_view kStones = "玩家灵石.ini";  // [灵石] PlayerId
inline constexpr std::string_view kStonesSection = "灵石";
inline constexpr std::string_view kRealm = "修仙境界.ini";  // [境界] PlayerId
inline constexpr std::string_view kRealmSection = "境界";
inline constexpr std::string_view kPathChoice = "突破选择.ini";  // [PlayerId] 已选择, 修炼方向
inline constexpr std::string_view kAscensionChoice = "渡劫选择.ini";  // [PlayerId] 已选择, 渡劫方向
inline constexpr std::string_view kSeclusion = "闭关.ini";            // [闭关] PlayerId
inline constexpr std::string_view kSeclusionSection = "闭关";
inline constexpr std::string_view kSeclusionTime = "闭关时间.ini";   // [PlayerId] 闭关时间
inline constexpr std::string_view kPracticeCooldown = "修炼CD.ini";  // [修炼CD] PlayerId
inline constexpr std::string_view kPracticeCooldownSection = "修炼CD";
inline constexpr std::string_view kMiningCooldown = "开采CD.ini";  // [开采CD] PlayerId
inline constexpr std::string_view kMiningCooldownSection = "开采CD";
inline constexpr std::string_view kSignIn = "修仙签到.ini";  // [DayKey] PlayerId
inline constexpr std::string_view kGender = "修仙性别.ini";  // [已设置], [修仙性别]
inline constexpr std::string_view kPracticeReward =
    "修仙设置/获得修为.ini";  // [获得修为] 下限 上限
inline constexpr std::string_view kPracticeRewardSection = "获得修为";
inline constexpr std::string_view kMiningReward = "修仙设置/获得灵石.ini";  // [获得灵石] 下限 上限
inline constexpr std::string_view kMiningRewardSection = "获得灵石";
inline constexpr std::string_view kRewardLowKey = "下限";
inline constexpr std::string_view kRewardHighKey = "上限";
// Both reward ranges start as 2500 to 5000, and read so while a bound is missing.
inline constexpr std::string_view kDefaultRewardLow = "2500";
inline constexpr std::string_view kDefaultRewardHigh = "5000";
inline constexpr std::string_view kBackupSwitch = "修仙设置/修仙备份.ini";  // [修仙备份] 状态
inline constexpr std::string_view kBackupSwitchSection = "修仙备份";
inline constexpr std::string_view kBackupSwitchKey = "状态";
inline constexpr std::string_view kMaster = "修仙设置/主人ID.ini";  // [主人ID] 主人ID
inline constexpr std::string_view kMasterSection = "主人ID";
inline constexpr std::string_view kMasterKey = "主人ID";
inline constexpr std::string_view kDeployment = "修仙设置/部署.ini";        // [部署] ...
inline constexpr std::string_view kWelcomeTemplateKey = "欢迎模板ID";       // in [部署]
inline constexpr std::string_view kWelcomeKeyboardKey = "欢迎按钮ID";       // in [部署]
inline constexpr std::string_view kCompensation = "修仙补偿/修仙补偿.ini";  // [修仙补偿] PlayerId

}  // namespace yx::files
