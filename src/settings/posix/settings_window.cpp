#include "settings/settings_window.h"

#include <string>

namespace yx {

void OpenSettingsWindow(const SettingsPanel& panel) { panel.Log(std::string(kNoWindowLine)); }

void CloseSettingsWindow() {}

}  // namespace yx
