/*
 * Reads the game's bounds and the backup switch for the operator and writes them one entry at a
 * time. A position in kSettingsEntries ties the bound functions together: ReadBounds keeps that
 * order, and the same index picks the entry to write and the bound to check. Warnings do not block
 * a write, as they are worked out from the files after it.
 */
#include "admin/operator_settings.h"

#include "admin/folder_reader.h"
#include "admin/number_text.h"
#include "settings/settings_panel.h"
#include "store/value_rules.h"
#include "world/settings_files.h"

namespace yx::admin {

std::vector<BoundShown> ReadBounds(const std::string& folder) {
  FolderReader reader(folder);
  std::vector<BoundShown> bounds;
  for (const SettingsEntry& entry : kSettingsEntries) {
    bounds.push_back({std::string(entry.label), std::string(entry.file),
                      reader.Value(entry.file, entry.section, entry.key)});
  }
  return bounds;
}

bool ReadBackupSwitch(const std::string& folder) {
  FolderReader reader(folder);
  return IsTrue(
      reader.Value(files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey));
}

std::vector<std::string> BoundWarnings(const std::vector<BoundShown>& bounds, size_t index) {
  std::vector<std::string> warnings;
  const BoundShown& set = bounds.at(index);
  if (!IsWholeNumber(set.value)) warnings.push_back(set.label + "“" + set.value + "”不是整数");
  // The entries come in pairs: a lower bound, then its upper bound.
  const BoundShown& low = bounds[index & ~size_t{1}];
  // For index 4 or 5, clearing the last bit gives 4 and setting it gives 5. Only at() above checks
  // the range, so the list must hold whole pairs.
  const BoundShown& high = bounds[index | 1];
  // Both must be whole numbers before they are compared. A lower bound of 10 over an upper one of
  // 5 warns; equal bounds pass.
  if (IsWholeNumber(low.value) && IsWholeNumber(high.value) &&
      ParseInt64(low.value) > ParseInt64(high.value)) {
    warnings.push_back(low.label + " " + low.value + " 大于" + high.label + " " + high.value);
  }
  return warnings;
}

// An index out of range throws at at(), before anything is written. ReadBounds opens a new reader,
// so the check sees the value just stored.
BoundWrite WriteBound(const std::string& folder, size_t index, const std::string& value) {
  BoundWrite write;
  const SettingsEntry& entry = kSettingsEntries.at(index);
  write.edit = SetEntryByHand(folder, entry.file, entry.section, entry.key, value);
  if (!write.edit.ok) return write;
  write.warnings = BoundWarnings(ReadBounds(folder), index);
  return write;
}

HandEdit WriteBackupSwitch(const std::string& folder, bool on) {
  return SetEntryByHand(folder, files::kBackupSwitch, files::kBackupSwitchSection,
                        files::kBackupSwitchKey, on ? kTrue : kFalse);
}

}  // namespace yx::admin
