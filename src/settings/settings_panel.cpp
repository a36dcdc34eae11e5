#include "settings/settings_panel.h"

#include "store/value_rules.h"
#include "world/settings_files.h"

namespace yx {

namespace {

bool WriteOne(IniStore& store, std::string_view file, std::string_view section,
              std::string_view key, std::string_view value) {
  Store settings = store.Open();
  return settings.Write(file, section, key, value) && settings.Commit().ok;
}

}  // namespace

SettingsPanel::SettingsPanel(IniStore& store, BackupWorker& worker, LogFunction log)
    : store_(&store), worker_(&worker), log_(std::move(log)) {}

SettingsView SettingsPanel::Fill() const {
  Store settings = store_->Open();
  SettingsView view;
  for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
    const SettingsEntry& entry = kSettingsEntries[i];
    view.bounds[i] = settings.Read(entry.file, entry.section, entry.key);
  }
  view.backupOn = IsBackupSwitchOn(settings);
  return view;
}

bool SettingsPanel::SaveEntry(size_t index, std::string_view text) const {
  if (index >= kSettingsEntries.size()) return false;
  const SettingsEntry& entry = kSettingsEntries[index];
  return WriteOne(*store_, entry.file, entry.section, entry.key, text);
}

bool SettingsPanel::SetBackup(bool on) const {
  bool saved = WriteOne(*store_, files::kBackupSwitch, files::kBackupSwitchSection,
                        files::kBackupSwitchKey, on ? kTrue : kFalse);
  if (on) {
    return saved && worker_->Start(*store_);
  }
  log_(std::string(kBackupOffLine));
  worker_->Stop();
  return saved;
}

}  // namespace yx
