// The process-wide state of the loaded plug-in: its fixed texts, the data folder, the
// master's identifier and the one HostApi. Created when the library is loaded (on first use)
// and released when it is unloaded.
//
// All functions are thread-safe: the host calls the exports on threads of its own.
#pragma once

#include <string>
#include <string_view>

#include "host/host_api.h"

namespace yx {

inline constexpr std::string_view kGameTitle = "云岫问道录";
inline constexpr std::string_view kVersionText = "1.2.7";
// "官方群聊" followed by the community group number the build was configured with.
std::string PluginDescription();

HostApi& TheHostApi();

// The data folder: the run directory, then 插件数据/云岫问道录/ (absolute, UTF-8, "/").
// Init fixes it; a callback before Init gets the same folder, so no data lands elsewhere.
std::string DataRoot();
// Recomputes DataRoot from the run directory; Init calls it.
void SetDataRoot();
// The run directory is the folder holding the plug-in file. Programs that link the host layer
// into themselves (tests) name another folder here; the empty text restores the default.
void SetRunDirectory(std::string folder);

std::string MasterOpenId();
void SetMasterOpenId(std::string openId);

}  // namespace yx
