// Why 修仙设置/主人ID.ini makes nobody the master although it is there, for the one log line a
// door writes at Enable or start-up: the file saved as UTF-8 (with or without its mark) or as
// UTF-16 (Notepad's "Unicode"), which reads as no entry at all in a GBK file, or an id that no
// registered player has. The fix is worded as yunxiu-admin check words it.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// Empty when the file is missing or names a registered player.
std::string MasterFileProblem(IniStore& store, const std::string& dataFolder);

}  // namespace yx
