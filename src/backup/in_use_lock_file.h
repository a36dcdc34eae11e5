// The data folder's in-use lock file. The plug-in holds it from Enable to Disable
// (lifecycle/folder_in_use.h); the backup, the lowest room that needs its name, leaves it out of
// every copy.
#pragma once

#include <string>
#include <string_view>

namespace yx {

inline constexpr std::string_view kInUseLockFile = "yunxiu.lock";

// The lock file's path in the data folder (with or without a trailing "/").
std::string InUseLockPath(const std::string& dataFolder);

}  // namespace yx
