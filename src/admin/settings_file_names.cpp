/*
 * Recognises a settings file saved under a wrong extension or in the wrong folder and words the
 * advice for it. It works on the path text alone and opens nothing.
 */
#include "admin/settings_file_names.h"

#include <string_view>

#include "platform/platform.h"
#include "world/settings_files.h"

namespace yx::admin {
namespace {

// Each entry has to begin with kSettingsFolder, because the loop below cuts off that many
// characters without comparing them.
constexpr std::string_view kSettingsFiles[] = {files::kMaster, files::kBackupSwitch,
                                               files::kPracticeReward, files::kMiningReward,
                                               files::kDeployment};
constexpr std::string_view kSettingsFolder = "修仙设置/";

}  // namespace

std::optional<std::string> MisnamedSettingsFile(const std::string& file) {
  for (const std::string_view settings : kSettingsFiles) {
    if (file == settings) return std::nullopt;
  }
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  // Cut at the first dot; a name without one is its own stem. So "部署" and "部署.txt" both give "部署".
  const std::string stem = name.substr(0, name.find('.'));
  for (const std::string_view settings : kSettingsFiles) {
    const std::string wanted(settings);
    const std::string wantedName = wanted.substr(kSettingsFolder.size());
    const std::string wantedStem = wantedName.substr(0, wantedName.find('.'));
    const std::string shown = platform::PathForPeople(wanted);
    // Directly in the data folder only the complete, correct name is recognised; a "主人ID.txt"
    // there gets no advice.
    if (folder.empty() && name == wantedName) {
      return "设置文件要放在 修仙设置 文件夹里，插件不读这里的：把它移到 " + shown;
    }
    // "主人ID.ini.<more>" is named elsewhere (".txt") or is a kept original.
    if (folder == kSettingsFolder && stem == wantedStem && !name.starts_with(wantedName)) {
      return "文件名不是 " + wantedName + "，插件找不到它：把文件改名为 " + shown +
             "（在资源管理器里打开“文件扩展名”显示，才看得到真正的名字）";
    }
  }
  return std::nullopt;
}

}  // namespace yx::admin
