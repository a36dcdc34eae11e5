/*
 * Builds one table of editable settings and uses it for both reading and saving, so the form and
 * the store agree on names, files, sections and keys. A save finds its field by name, checks the
 * values that have rules of their own, commits one change and then describes it with the field's
 * note on when it takes effect. The reward bounds must stay at the front of the table in the order
 * of kSettingsEntries, because reading and warnings both match them by position.
 */
#include "web/settings_form.h"

#include "admin/folder_reader.h"
#include "admin/player_ids.h"
#include "backup/backup_pass.h"
#include "backup/backup_retention.h"
#include "settings/settings_panel.h"
#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx::web {
namespace {

constexpr std::string_view kAtOnce = "立即生效：每次修炼、开采都重新读取";
constexpr std::string_view kAtStart = "正在运行的服务几秒内生效；插件下次启用（Enable）时生效";
constexpr std::string_view kNextPass = "下一次备份时生效";
constexpr std::string_view kNextWelcome = "下一次有人加机器人为好友时生效";
constexpr std::string_view kBackupName = "backup";
constexpr std::string_view kMasterName = "master";

std::vector<SettingField> MakeFields() {
  std::vector<SettingField> fields;
  // These names are what the form posts. They are indexed by the position in kSettingsEntries, so
  // an entry added there needs a name here as well.
  constexpr std::array<std::string_view, 4> kBoundNames{"bound0", "bound1", "bound2", "bound3"};
  for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
    const SettingsEntry& entry = kSettingsEntries[i];
    fields.push_back({kBoundNames[i], entry.label, entry.file, entry.section, entry.key, kAtOnce});
  }
  fields.push_back(
      {kBackupName, kBackupToggleText, files::kBackupSwitch, files::kBackupSwitchSection,
       files::kBackupSwitchKey,
       "打开：正在运行的服务几秒内开始，插件下次启用时开始；关上：正在等待的备份在这一小时后停止"});
  fields.push_back({"keep-days", "备份保留天数", files::kDeployment, files::kDeploymentSection,
                    files::kKeepDaysKey, kNextPass});
  fields.push_back({"backup-root", "备份目录", files::kDeployment, files::kDeploymentSection,
                    files::kBackupRootKey, kNextPass});
  fields.push_back({"welcome-template", "欢迎模板ID", files::kDeployment, files::kDeploymentSection,
                    files::kWelcomeTemplateKey, kNextWelcome});
  fields.push_back({"welcome-keyboard", "欢迎按钮ID", files::kDeployment, files::kDeploymentSection,
                    files::kWelcomeKeyboardKey, kNextWelcome});
  fields.push_back({kMasterName, "主人（UserOpenId / QQ 号）", files::kMaster,
                    files::kMasterSection, files::kMasterKey, kAtStart});
  return fields;
}

const SettingField* FieldNamed(std::string_view name) {
  // The pointer handed back leads into the static table, so it stays valid after the call.
  for (const SettingField& field : SettingFields()) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

std::string Folder(IniStore& store) {
  std::string folder = store.folder();
  // FolderReader gets the folder without its final slash; an empty folder is left alone, since
  // back() needs a character.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

const std::vector<SettingField>& SettingFields() {
  // Built at the first call and shared from then on; C++ lets only one thread do the building
  // while others wait.
  static const std::vector<SettingField> fields = MakeFields();
  return fields;
}

SettingsValues ReadSettings(IniStore& store) {
  // One opened store serves all the reads.
  Store settings = store.Open();
  SettingsValues values;
  for (const SettingField& field : SettingFields()) {
    values.values.push_back(settings.Read(field.file, field.section, field.key));
  }
  for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
    // values.values[i] is the right text only because the bounds are the first fields.
    values.bounds.push_back({std::string(kSettingsEntries[i].label),
                             std::string(kSettingsEntries[i].file), values.values[i]});
  }
  values.backupOn = IsBackupSwitchOn(settings);
  return values;
}

SettingSave SaveSettingField(IniStore& store, std::string_view name, const std::string& value) {
  const SettingField* field = FieldNamed(name);
  if (field == nullptr) return {false, "不认识的设置，没有做任何更改"};
  std::string written = value;
  // Bounds are not checked here: text that is no number is stored as typed and only warned about
  // after the save.
  if (name == kBackupName && value != kTrue && value != kFalse) {
    return {false, "自动备份只能是 真 或 假，没有做任何更改"};
  }
  if (name == kMasterName) {
    // As yunxiu-admin master: only a registered player, by the id as 修仙ID.ini spells it.
    admin::FolderReader reader(Folder(store));
    const std::optional<admin::Registered> registered = admin::FindRegistered(reader, value);
    // An empty id is refused whatever the lookup finds, so the master cannot be cleared through
    // this form.
    if (value.empty() || !registered) {
      return {false, "“" + value + "”不是已登记玩家的 id（修仙ID.ini 里没有它），没有写入"};
    }
    written = registered->openId;
  }
  {
    // The braces end this store's life before ReadSettings opens another one for the warnings.
    Store settings = store.Open();
    if (!settings.Write(field->file, field->section, field->key, written)) {
      return {false, std::string(field->label) + "不能保存这样的文字（含有换行），没有做任何更改"};
    }
    if (!settings.Commit().ok) return {false, std::string(kSettingFailedText)};
  }
  SettingSave save{true, std::string(kSavedText) + "：" + std::string(field->label) + " = " +
                             written + "（" + std::string(field->when) + "）"};
  for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
    if (field->name != SettingFields()[i].name) continue;
    // Only a bound reaches this. The warnings are worked out from the values as now stored, and
    // they do not undo the save: a lower bound above its upper one stays written.
    for (const std::string& warning : admin::BoundWarnings(ReadSettings(store).bounds, i)) {
      save.message += "\n注意：" + warning;
    }
  }
  return save;
}

}  // namespace yx::web
