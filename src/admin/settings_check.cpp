/*
 * Checks the settings files and hands each problem, worded with its remedy, to the caller's
 * AddFinding; nothing is returned or changed. CheckSettingsFiles covers the reward bounds, the
 * backup switch and the master id, and CheckDeploymentFile covers the deployment file down to
 * whether its backup folder could be made. Both go on after a finding, so one run can report
 * several.
 */
#include "admin/settings_check.h"

#include <algorithm>
#include <iterator>

#include "admin/number_text.h"
#include "admin/player_ids.h"
#include "backup/backup_pass.h"
#include "backup/backup_retention.h"
#include "platform/platform.h"
#include "store/value_rules.h"
#include "world/settings_files.h"

namespace yx::admin {
namespace {

// Why CreateDirectories could not make `path`, found without making anything: the nearest
// part that exists must be a folder.
std::optional<std::string> WhyNotCreatable(std::string path) {
  // Climbs one folder at a time until something exists. For "/srv/a.txt/b", where a.txt is a file,
  // the first step finds nothing, the second finds the file, and that is the reason given.
  while (!path.empty()) {
    if (platform::DirectoryExists(path)) return std::nullopt;
    if (platform::FileExists(path)) return platform::PathForPeople(path) + " 是一个文件";
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) break;
    path.resize(slash);
  }
  // Nothing on the way up exists. An absolute path still hangs from the root folder, so it passes;
  // "D:/bak/x" has been cut down to "D:", which is then named as the missing drive.
  if (path == "/" || (!path.empty() && path[0] == '/')) return std::nullopt;
  return "没有 " + platform::PathForPeople(path) + " 这个盘或文件夹";
}

// An entry the game reads from a settings file that exists: its absence changes what the game
// does without a word.
void Require(FolderReader& reader, const AddFinding& add, std::string_view file,
             std::string_view section, std::string_view key, const std::string& effect) {
  // A file that is absent altogether gives no finding here. Inside an existing file only a missing
  // key counts; a key with an empty value is left to the callers.
  if (!reader.Bytes(file) || reader.Get(file, section, key)) return;
  add(std::string(file), std::string(section), std::string(key),
      "缺少这一项（" + effect + "）：在 [" + std::string(section) + "] 下加一行 " +
          std::string(key) + "=…");
}

}  // namespace

void CheckSettingsFiles(FolderReader& reader, const AddFinding& add) {
  struct Range {
    std::string_view file, section;
  };
  // The practice and mining files use the same two keys, so one loop checks both.
  for (const Range range : {Range{files::kPracticeReward, files::kPracticeRewardSection},
                            Range{files::kMiningReward, files::kMiningRewardSection}}) {
    Require(reader, add, range.file, range.section, files::kRewardLowKey,
            "插件按默认值 " + std::string(files::kDefaultRewardLow) + " 算");
    Require(reader, add, range.file, range.section, files::kRewardHighKey,
            "插件按默认值 " + std::string(files::kDefaultRewardHigh) + " 算");
    const std::string low = reader.Value(range.file, range.section, files::kRewardLowKey);
    const std::string high = reader.Value(range.file, range.section, files::kRewardHighKey);
    // The order is judged only when both bounds are whole numbers, since parsing anything else
    // would compare made-up values. Equal bounds pass: 5 and 5 raise nothing, 9 and 5 do. The
    // finding carries an empty key because it concerns the pair.
    if (IsWholeNumber(low) && IsWholeNumber(high) && ParseInt64(low) > ParseInt64(high)) {
      add(std::string(range.file), std::string(range.section), "",
          "下限 " + low + " 大于上限 " + high + "：把下限改得不大于上限");
    }
  }
  Require(reader, add, files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey,
          "自动备份不会开启");
  const std::string backup =
      reader.Value(files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey);
  // Empty is passed over so that a missing entry, which Require has just reported, is not reported
  // twice.
  if (!backup.empty() && backup != kTrue && backup != kFalse) {
    add(std::string(files::kBackupSwitch), std::string(files::kBackupSwitchSection),
        std::string(files::kBackupSwitchKey),
        "“" + backup + "”既不是“真”也不是“假”，自动备份按关闭算：写成 状态=真 或 状态=假");
  }
  Require(reader, add, files::kMaster, files::kMasterSection, files::kMasterKey,
          "主人命令对谁都不生效；用 yunxiu-admin master 数据目录 UserOpenId 写入");
  // Get is used instead of Value because it tells a missing entry from an empty one: the first is
  // Require's finding, the second gets its own message below.
  const std::optional<std::string> master =
      reader.Get(files::kMaster, files::kMasterSection, files::kMasterKey);
  if (master && master->empty()) {
    add(std::string(files::kMaster), std::string(files::kMasterSection),
        std::string(files::kMasterKey),
        "是空的，主人命令对谁都不生效：用 yunxiu-admin master 数据目录 UserOpenId 写入");
  } else if (master && !FindRegistered(reader, *master)) {
    add(std::string(files::kMaster), std::string(files::kMasterSection),
        std::string(files::kMasterKey),
        "“" + *master +
            "”不是已登记玩家的 UserOpenId（修仙ID.ini 里没有），主人命令不会生效：用 "
            "yunxiu-admin ids 数据目录 找到自己的 UserOpenId，再用 yunxiu-admin master 写入");
  }
}

void CheckDeploymentFile(FolderReader& reader, const AddFinding& add) {
  const std::string file(files::kDeployment);
  // Without a deployment file there is nothing to check, and the default backup root is not
  // examined either.
  if (!reader.Bytes(file)) return;
  const std::string section(files::kDeploymentSection);
  reader.ForEachSection(file, "", [&](const std::string& other, const auto&) {
    if (other != section) {
      add(file, other, "",
          "插件只读 [" + section + "] 节，这一节的设置都不生效：把它们移到 [" + section + "] 下");
    }
  });
  constexpr std::string_view kKnown[] = {files::kWelcomeTemplateKey, files::kWelcomeKeyboardKey,
                                         files::kBackupRootKey, files::kKeepDaysKey};
  // Keys are checked in this one section only; those under another section are covered by the
  // finding for that section.
  reader.ForEachKey(file, section, [&](const std::string& key, const std::string&) {
    if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) {
      add(file, section, key,
          "插件不认识这个键（认识的是 欢迎模板ID、欢迎按钮ID、备份目录、备份保留天数）："
          "检查拼写");
    }
  });
  const std::string days = reader.Value(file, section, files::kKeepDaysKey);
  // An unset value is no mistake. Any other text goes through KeepDaysOf, and a result below 1 is
  // reported as keeping all old backups.
  if (!days.empty() && KeepDaysOf(days) < 1) {
    add(file, section, std::string(files::kKeepDaysKey),
        "“" + days + "”不是至少为 1 的整数，旧备份会全部保留：只写天数，如 " +
            std::string(files::kKeepDaysKey) + "=7");
  }
  const std::string configured = reader.Value(file, section, files::kBackupRootKey);
  if (!configured.empty()) {
    // The backup pass resolves its root with the same function, so the folder tested is the one it
    // will use. With the data folder /srv/run/插件数据/yx, the setting "bak" becomes /srv/run/bak.
    const std::string root = BackupRootFor(configured, reader.folder());
    if (std::optional<std::string> why = WhyNotCreatable(root)) {
      add(file, section, std::string(files::kBackupRootKey),
          "无法建立备份文件夹 " + platform::PathForPeople(root) + "（" + *why +
              "），自动备份会失败：改成一个能建立的文件夹");
    }
  }
}

}  // namespace yx::admin
