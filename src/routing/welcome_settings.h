// Identifiers of the welcome message's markdown template and button keyboard. They belong to
// one particular bot on the chat platform, so they are deployment values the operator writes
// into 修仙设置/部署.ini, section 部署, keys 欢迎模板ID and 欢迎按钮ID. A missing or empty key
// gives the built-in default. The plug-in only reads that file and never creates it.
#pragma once

#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

inline constexpr std::string_view kDefaultWelcomeTemplateId = "yunxiu_welcome";
inline constexpr std::string_view kDefaultWelcomeKeyboardId = "yunxiu_welcome_keyboard";

struct WelcomeIds {
  std::string templateId;
  std::string keyboardId;
};

// A keyboard identifier holding a double quote, a backslash or a control character would break
// the keyboard's JSON text; such a value is not used and the default applies.
WelcomeIds ReadWelcomeIds(Store& store);

// The keyboard text handed to the host: {"id":"<keyboardId>"}.
std::string WelcomeKeyboardJson(std::string_view keyboardId);

}  // namespace yx
