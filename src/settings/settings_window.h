// The operator's settings window. The host's Setting call opens it without waiting: the window
// runs on a thread of its own, so the host is never blocked. A second call while it is open
// brings the open window to the front. Only the Windows build has a desktop window; elsewhere
// opening it logs that instead.
//
// Both calls are thread-safe.
#pragma once

#include <string_view>

#include "settings/settings_panel.h"

namespace yx {

// Said in the host log by builds without a desktop window.
inline constexpr std::string_view kNoWindowLine = "『修仙设置』→设置窗口只在 Windows 版中提供";

void OpenSettingsWindow(const SettingsPanel& panel);
// Closes the window if it is open and waits for its thread to end: the window's code must not
// outlive the library that holds it.
void CloseSettingsWindow();

}  // namespace yx
