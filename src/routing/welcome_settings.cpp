/*
 * Reads the two welcome identifiers from the deployment settings, with built-in defaults, and
 * wraps the keyboard's in JSON.
 */
#include "routing/welcome_settings.h"

#include <algorithm>

#include "world/settings_files.h"

namespace yx {

namespace {

std::string ReadOr(Store& store, std::string_view key, std::string_view fallback) {
  std::string value = store.Read(files::kDeployment, files::kDeploymentSection, key);
  return value.empty() ? std::string(fallback) : value;
}

bool FitsInJsonString(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    // Without the cast a signed char would make the bytes of Chinese text negative, and so below
    // 0x20.
    return ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20;
  });
}

}  // namespace

WelcomeIds ReadWelcomeIds(Store& store) {
  WelcomeIds ids{ReadOr(store, files::kWelcomeTemplateKey, kDefaultWelcomeTemplateId),
                 ReadOr(store, files::kWelcomeKeyboardKey, kDefaultWelcomeKeyboardId)};
  // Only this id is checked, because WelcomeKeyboardJson pastes it between quotes without
  // escaping.
  if (!FitsInJsonString(ids.keyboardId)) ids.keyboardId = kDefaultWelcomeKeyboardId;
  return ids;
}

std::string WelcomeKeyboardJson(std::string_view keyboardId) {
  return "{\"id\":\"" + std::string(keyboardId) + "\"}";
}

}  // namespace yx
