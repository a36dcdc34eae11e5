// What Enable does to the data folder before the game runs: the folders every command
// expects, a sane player counter, and the settings files with their defaults. An existing
// settings file is never touched, so the operator's values survive a restart.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// Creates the data folder and its four sub-folders, resets a negative player counter to 0
// and writes the missing settings files. One transaction; false when its commit failed.
bool PrepareDataFolder(IniStore& store);

// MasterOpenId as the operator wrote it into 修仙设置/主人ID.ini; empty when missing.
std::string ReadMasterOpenId(IniStore& store);

}  // namespace yx
