// The settings the console shows and changes: the four reward bounds and the backup switch (as
// the settings window saves them, one store transaction each, the text as typed, with the
// window's warnings), the deployment file's backup folder, retention and welcome ids, and the
// master (a registered player's id, as yunxiu-admin master names him). Each field says when a
// running door reads it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "admin/operator_settings.h"
#include "store/store.h"

namespace yx::web {

struct SettingField {
  std::string_view name;  // the form's name for it
  std::string_view label;
  std::string_view file;
  std::string_view section;
  std::string_view key;
  std::string_view when;  // when a running door reads a new value
};

// The bounds first, in the settings window's order, then the rest.
const std::vector<SettingField>& SettingFields();

struct SettingsValues {
  std::vector<admin::BoundShown> bounds;  // as stored; empty when missing
  bool backupOn = false;
  std::vector<std::string> values;  // of every SettingFields() entry, as stored
};

SettingsValues ReadSettings(IniStore& store);

struct SettingSave {
  bool saved = false;
  std::string message;  // what was saved, or why nothing was, and any warning
};

// Saves one field; `value` as typed (the backup switch: "真" or "假"). A master's id must be
// registered; it is written as 修仙ID.ini spells it.
SettingSave SaveSettingField(IniStore& store, std::string_view name, const std::string& value);

}  // namespace yx::web
