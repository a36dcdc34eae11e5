// The checks of yunxiu-admin check on the settings files an operator edits (folder_check.h):
// entries the game reads that are missing from an existing file, a master id nobody is
// registered by, bounds out of order, a backup switch that is neither 真 nor 假, and 部署.ini's
// sections, keys, retention days and backup folder.
#pragma once

#include <functional>
#include <string>

#include "admin/folder_reader.h"

namespace yx::admin {

// Takes one finding: file (relative), section, key and what is wrong with its fix.
using AddFinding =
    std::function<void(std::string file, std::string section, std::string key, std::string what)>;

void CheckSettingsFiles(FolderReader& reader, const AddFinding& add);
void CheckDeploymentFile(FolderReader& reader, const AddFinding& add);

}  // namespace yx::admin
