// What the settings window does, without the window: fill the controls from the settings
// files, save one bound per button exactly as typed, and switch the automatic backup with the
// check box. The Win32 window and the local chat host's ":settings" both drive this class.
//
// Every save is one store transaction, so it waits for a running command and never interleaves
// with one. A SettingsPanel is a small handle (copy it freely); the store and the worker it
// names must outlive it. Its calls are as thread-safe as the store and the worker.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "backup/backup_worker.h"
#include "platform/log_function.h"
#include "store/store.h"
#include "world/settings_files.h"

namespace yx {

// One edit box of the window, the label above it and the entry its button saves.
struct SettingsEntry {
  std::string_view label;
  std::string_view file;
  std::string_view section;
  std::string_view key;
};

inline constexpr std::array<SettingsEntry, 4> kSettingsEntries{{
    {"获得修为下限", files::kPracticeReward, files::kPracticeRewardSection, files::kRewardLowKey},
    {"获得修为上限", files::kPracticeReward, files::kPracticeRewardSection, files::kRewardHighKey},
    {"获得灵石下限", files::kMiningReward, files::kMiningRewardSection, files::kRewardLowKey},
    {"获得灵石上限", files::kMiningReward, files::kMiningRewardSection, files::kRewardHighKey},
}};

inline constexpr std::string_view kSettingsTitle = "云岫问道录";
inline constexpr std::string_view kSaveButtonText = "设置";
inline constexpr std::string_view kBackupToggleText = "修仙自动备份";
inline constexpr std::string_view kSavedText = "设置成功";
// Shown instead when the file could not be written, so a lost setting never looks saved. Named
// apart from the commands' own save-failure reply: two inline constants of one name in one
// namespace would be one constant, and the window would show whichever the linker kept.
inline constexpr std::string_view kSettingFailedText = "设置失败";
inline constexpr std::string_view kBackupOffLine = "『修仙备份』→关闭修仙自动备份成功！";

// What the controls show: the four stored bounds in the order of kSettingsEntries (empty when
// missing) and whether the backup switch is on.
struct SettingsView {
  std::array<std::string, kSettingsEntries.size()> bounds;
  bool backupOn = false;
};

class SettingsPanel {
 public:
  SettingsPanel(IniStore& store, BackupWorker& worker, LogFunction log);

  SettingsView Fill() const;
  // Stores `text` exactly as given (no check that it is a number or that the bounds are in
  // order) as entry `index` of kSettingsEntries. True when it is on disk; false for an index
  // out of range, a text the file format cannot hold (a line break) or a failed write.
  bool SaveEntry(size_t index, std::string_view text) const;
  // The check box turned on or off. On: writes "真" and, once that is on disk, starts a fresh
  // worker (which announces itself after its start delay). Off: writes "假", logs
  // kBackupOffLine and stops the worker at once, even when the write failed. True when the
  // switch is on disk.
  bool SetBackup(bool on) const;

  void Log(const std::string& text) const { log_(text); }

 private:
  IniStore* store_;
  BackupWorker* worker_;
  LogFunction log_;
};

}  // namespace yx
