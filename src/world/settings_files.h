// The operator's settings in 修仙设置: the reward ranges, the backup switch, the master and the
// deployment file (welcome message, backup root and retention).
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kSettingsFolder = "修仙设置";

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

// [部署]: the welcome message's ids, where backups go and how many days they are kept.
inline constexpr std::string_view kDeployment = "修仙设置/部署.ini";
inline constexpr std::string_view kDeploymentSection = "部署";
inline constexpr std::string_view kWelcomeTemplateKey = "欢迎模板ID";
inline constexpr std::string_view kWelcomeKeyboardKey = "欢迎按钮ID";
// Any absolute path, or one relative to the folder that holds 插件数据; "\" or "/" separators.
inline constexpr std::string_view kBackupRootKey = "备份目录";
inline constexpr std::string_view kKeepDaysKey = "备份保留天数";

}  // namespace yx::files
