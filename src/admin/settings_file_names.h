// Settings files the plug-in cannot find because of their name or place, as Notepad leaves
// them: "主人ID.txt" or "部署" for 修仙设置/主人ID.ini and 修仙设置/部署.ini (a wrong or
// missing extension; an added ".txt" is named by the check itself), or 主人ID.ini saved in the
// data folder itself instead of 修仙设置.
#pragma once

#include <optional>
#include <string>

namespace yx::admin {

// What is wrong with the name of `file` (relative to the data folder, "/" separators) and the
// fix; nullopt for any other file.
std::optional<std::string> MisnamedSettingsFile(const std::string& file);

}  // namespace yx::admin
