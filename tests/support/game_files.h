// Two doors' data folders compared byte for byte: every file below `data` (relative to each
// test folder) but the in-use lock and the journal, which say nothing of the game's state.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace yx::test {

// Expects the same game files, byte for byte, in both runs' data folders, and more than a few.
void ExpectSameGameFiles(const TempDir& expected, const TempDir& actual, std::string_view data);

}  // namespace yx::test
