/*
 * Brings a data folder into a usable state through one store transaction, then lets the master's
 * identifier be read from it. Folders come first, then the player counter, then the default
 * settings, and a single commit at the end covers them all. The defaults are a table of entries,
 * and whether one is written depends on its file being absent, not its key.
 */
#include "lifecycle/data_folder_setup.h"

#include <array>
#include <string_view>

#include "store/value_rules.h"
#include "world/compensation_files.h"
#include "world/friend_files.h"
#include "world/registry_files.h"
#include "world/sect_files.h"
#include "world/settings_files.h"

namespace yx {
namespace {

constexpr std::array<std::string_view, 4> kSubFolders = {
    files::kSectFolder, files::kSettingsFolder, files::kFriendFolder, files::kCompensationFolder};

// One row of the defaults table. The views own nothing, so a row may only refer to text that lives
// as long as the program, such as the constants used below.
struct DefaultEntry {
  std::string_view file;
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

// In the order they are written; a file already present keeps all of its entries.
constexpr std::array<DefaultEntry, 5> kDefaultSettings = {{
    {files::kPracticeReward, files::kPracticeRewardSection, files::kRewardLowKey,
     files::kDefaultRewardLow},
    {files::kPracticeReward, files::kPracticeRewardSection, files::kRewardHighKey,
     files::kDefaultRewardHigh},
    {files::kMiningReward, files::kMiningRewardSection, files::kRewardLowKey,
     files::kDefaultRewardLow},
    {files::kMiningReward, files::kMiningRewardSection, files::kRewardHighKey,
     files::kDefaultRewardHigh},
    {files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey, kFalse},
}};

}  // namespace

bool PrepareDataFolder(IniStore& store) {
  Store data = store.Open();
  data.EnsureDirectory("");
  for (std::string_view folder : kSubFolders) data.EnsureDirectory(folder);

  // Only a negative counter is replaced: -3 becomes 0, while 0 or 57 stays as it is.
  if (data.ReadInt32(files::kIds, files::kCounterSection, files::kCounterKey) < 0) {
    data.Write(files::kIds, files::kCounterSection, files::kCounterKey, "0");
  }

  // Whether a file existed is decided before any default is written, so the second entry of a
  // new file is written too.
  std::array<bool, kDefaultSettings.size()> missing{};
  // Rows that share a file get the same answer here because nothing is written during this pass.
  // If the mining reward file exists with just its low key, both of its rows are skipped and the
  // high key is not added.
  for (size_t i = 0; i < kDefaultSettings.size(); ++i) {
    missing[i] = !data.FileExists(kDefaultSettings[i].file);
  }
  for (size_t i = 0; i < kDefaultSettings.size(); ++i) {
    const DefaultEntry& entry = kDefaultSettings[i];
    if (missing[i]) data.Write(entry.file, entry.section, entry.key, entry.value);
  }
  return data.Commit().ok;
}

// Opens a transaction of its own and only reads, so there is nothing to commit.
std::string ReadMasterOpenId(IniStore& store) {
  Store data = store.Open();
  return data.Read(files::kMaster, files::kMasterSection, files::kMasterKey);
}

}  // namespace yx
