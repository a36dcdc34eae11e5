// 设置 (the settings and their saving) and 备份 (the copies and how to restore one).
#include "backup/backup_manifest.h"
#include "platform/platform.h"
#include "web/console_pages.h"
#include "web/page_frame.h"
#include "web/settings_form.h"

namespace yx::web {

// The result is ready markup, so BackupsPage and LastBackupCard append it as it is; passing it
// through Text would show the tags to the reader. A value outside the three enumerators gives an
// empty string.
std::string CopyStateText(CopyState state) {
  switch (state) {
    case CopyState::kWhole:
      return "<span class=\"good\">完整</span>";
    case CopyState::kDamaged:
      return "<span class=\"bad\">已损坏</span>";
    case CopyState::kIncomplete:
      return "<span class=\"bad\">不完整</span>";
  }
  return {};
}

PageResult SettingsPage(PageContext& context, const PageRequest& request) {
  PageResult page{200, "设置", "/settings", "<h1>设置</h1>", "", ""};
  // values.values runs parallel to SettingFields(), so index i in the loop below names the same
  // setting in both.
  const SettingsValues values = ReadSettings(context.store);
  const std::vector<SettingField>& fields = SettingFields();
  page.body +=
      "<p>每项单独保存，和设置窗口一样按原样写入（不是整数或下限大于上限时给出提醒）。</p>";
  for (size_t i = 0; i < fields.size(); ++i) {
    const SettingField& field = fields[i];
    const std::string id = "setting-" + std::string(field.name);
    // Each field gets its own form with its name in a hidden input, so one save posts one name and
    // one value, which is what SaveSetting reads.
    page.body += "<form method=\"post\" action=\"/settings\" class=\"card\">" +
                 CsrfField(request.csrf) + "<input type=\"hidden\" name=\"name\" value=\"" +
                 std::string(field.name) + "\"><label for=\"" + id + "\">" +
                 std::string(field.label) + "</label>";
    // The list shows the state ReadSettings worked out, not the stored text, and can post only the
    // two words SaveSettingField accepts for this field.
    if (field.name == "backup") {
      const bool on = values.backupOn;
      page.body += "<select id=\"" + id + "\" name=\"value\"><option value=\"真\"" +
                   (on ? " selected" : "") + ">真（开）</option><option value=\"假\"" +
                   (on ? "" : " selected") + ">假（关）</option></select>";
    } else {
      page.body +=
          "<input id=\"" + id + "\" name=\"value\" value=\"" + Escape(values.values[i]) + "\">";
    }
    page.body += " <button>保存</button><br><small>" + Text(field.file) + " [" +
                 Text(field.section) + "] " + Text(field.key) + "：" + std::string(field.when) +
                 "</small></form>";
  }
  return page;
}

PageResult SaveSetting(PageContext& context, const PageRequest& request) {
  const SettingSave save =
      SaveSettingField(context.store, Field(request.form, "name"), Field(request.form, "value"));
  // The field just saved may be the backup directory, and then the shelf held in context.backups
  // describes another folder. A refused save changes nothing, so it needs no new look.
  if (save.saved) context.backups.Refresh();
  return {200, "", "", "", "/settings", save.message};
}

PageResult BackupsPage(PageContext& context, const PageRequest&) {
  PageResult page{200, "备份", "/backups", "<h1>备份</h1>", "", ""};
  // The shared pointer keeps this shelf alive while the rows are built from references into it,
  // even if a refresh puts another in its place meanwhile.
  const std::shared_ptr<const BackupShelf> checked = LatestFor(context.backups, page);
  if (!checked) return page;
  const BackupShelf& shelf = *checked;
  page.body += "<p>备份目录：" + Text(platform::PathForPeople(shelf.root)) +
               "</p><p>恢复一份备份要先停下插件或服务，然后运行下面的命令（yunxiu-admin "
               "restore），再启动。</p>";
  if (shelf.copies.empty()) {
    page.body += "<p>还没有备份。</p>";
    return page;
  }
  page.body +=
      "<table><tr><th>日期</th><th>时间</th><th>状态</th><th>大小</th><th "
      "class=\"wide\">恢复命令</th></tr>";
  for (const BackupCopy& copy : shelf.copies) {
    std::string state = CopyStateText(copy.state);
    // Only a damaged copy has a count: three problems read 已损坏（3 处与清单不符）. An incomplete one has no
    // manifest to compare with.
    if (copy.state == CopyState::kDamaged) {
      state += "（" + std::to_string(copy.problems.size()) + " 处与清单不符）";
    } else if (copy.state == CopyState::kIncomplete) {
      state += "（没有备份清单）";
    }
    // Copies lie under root/day/hour. The command names that hour folder first and the data folder
    // second, each in quotes so that a path with spaces stays one argument.
    const std::string hourFolder = shelf.root + "/" + copy.day + "/" + copy.hour;
    page.body += "<tr><td>" + Text(copy.day) + "</td><td>" + Text(copy.hour) + "</td><td>" + state +
                 "</td><td>" + Grouped(static_cast<long long>(copy.bytes)) +
                 " 字节</td><td class=\"wide\"><code>yunxiu-admin restore \"" +
                 Text(platform::PathForPeople(hourFolder)) + "\" \"" +
                 Text(platform::PathForPeople(context.folder)) + "\"</code></td></tr>";
  }
  page.body += "</table>";
  return page;
}

}  // namespace yx::web
