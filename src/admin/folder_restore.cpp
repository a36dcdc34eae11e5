#include "admin/folder_restore.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "admin/folder_reader.h"
#include "backup/backup_manifest.h"
#include "backup/backup_pass.h"
#include "backup/backup_retention.h"
#include "backup/folder_copy.h"
#include "ini/ini_file.h"
#include "lifecycle/folder_in_use.h"
#include "platform/platform.h"
#include "platform/shown_text.h"

namespace yx::admin {
namespace {

constexpr size_t kProblemsShown = 20;

// Works on the text alone: "data" gives ".", "/data" gives "/", and "/srv/data" gives "/srv".
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

RestoreOutcome Refused(std::string why) { return {false, std::move(why)}; }

bool IsPlainFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

// No file of a data folder is larger than the store reads; a larger one in a backup is no
// game file and would only fill the disk (or memory, read whole) on its way in.
constexpr uint64_t kLargestRestoredFile = IniFile::kMaxBytes;

// Why the copy's files, by their manifest, cannot be restored beside `target`; empty when
// they can: a file beyond the bound, or more bytes than the volume has room for.
std::string SizeProblem(const BackupManifest& manifest, const std::string& target) {
  uint64_t total = 0;
  for (const CopiedFile& file : manifest.files) {
    if (file.size > kLargestRestoredFile) {
      return "备份里的 " + platform::ShownText(file.path) + " 有 " + std::to_string(file.size) +
             " 字节，不是数据文件（最大 " + std::to_string(kLargestRestoredFile) +
             " 字节），没有恢复";
    }
    total += file.size;
  }
  const std::optional<uint64_t> room = platform::FreeBytes(ParentOf(target));
  if (room && total > *room) {
    return "备份有 " + std::to_string(total) + " 字节，" + ParentOf(target) + " 所在的磁盘只剩 " +
           std::to_string(*room) + " 字节，没有恢复";
  }
  return {};
}

// Files count as well as folders when a name is tested, because either would stand in the way of
// the rename. At 2025-03-07 09:05:02 the stamp is "20250307-090502"; if that name is taken, "-2"
// is tried, then "-3" and so on.
std::string AsideName(const std::string& folder, const LocalDateTime& now) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  std::string base = folder + ".恢复前." + stamp;
  std::string name = base;
  for (int n = 2; platform::DirectoryExists(name) || platform::FileExists(name); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// "15:00" as typed for the hour folder "15：00": a folder name cannot hold ":" on Windows, so
// the backup names its hours with the full-width colon, which nobody types.
std::string WithHourFolderColons(const std::string& path) {
  std::string result;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    const size_t colon = part.find(':');
    // Only one or two digits followed by exactly ":00" are rewritten. "9:00" passes with its colon
    // at 1 and size 4, while a drive such as "C:" fails on its size and stays as typed. The digit
    // test also keeps std::stoi from being given text it cannot read.
    if (colon >= 1 && colon <= 2 && part.size() == colon + 3 && part.substr(colon) == ":00" &&
        part.find_first_not_of("0123456789") == colon) {
      part = HourFolderName(std::stoi(part.substr(0, colon)));
    }
    result += part;
    // The slash goes back only between parts. After the last part start is one past path.size(),
    // which ends the loop.
    if (end < path.size()) result += "/";
    start = end + 1;
  }
  return result;
}

// The hour folders of a date folder of the backup tree, in hour order, with whether each holds
// a manifest; empty for any other folder.
std::vector<std::pair<std::string, bool>> HourFoldersOf(const std::string& path) {
  std::vector<std::pair<std::string, bool>> hours;
  if (!DayNumberOfDayKey(FolderName(path))) return hours;
  for (int hour = 0; hour < 24; ++hour) {
    const std::string folder = path + "/" + HourFolderName(hour);
    if (platform::DirectoryExists(folder)) {
      hours.emplace_back(folder, platform::FileExists(folder + "/" + std::string(kManifestFile)));
    }
  }
  return hours;
}

std::string ChooseAnHour(const std::string& path,
                         const std::vector<std::pair<std::string, bool>>& hours) {
  std::string text = path + " 是一个日期文件夹，请选其中一个小时文件夹来恢复：";
  for (const auto& [folder, complete] : hours) {
    text += "\n  " + folder + (complete ? "" : "（没有备份清单，不完整，不能恢复）");
  }
  return text;
}

// What Locate found: hourFolder holds the manifest and is used for the nesting tests, and copy is
// the folder in it that the manifest names.
struct Located {
  std::string hourFolder;
  std::string copy;
  BackupManifest manifest;
};

// The hour folder and the copy named by `backup`, with the manifest; or why there is none.
std::variant<Located, std::string> Locate(const std::string& backup) {
  std::string path = NormalPath(backup);
  if (!platform::DirectoryExists(path)) path = WithHourFolderColons(path);
  if (!platform::DirectoryExists(path)) return "找不到备份文件夹：" + NormalPath(backup);
  std::string hourFolder = path;
  bool namedTheCopy = false;
  if (!platform::FileExists(hourFolder + "/" + std::string(kManifestFile))) {
    const std::vector<std::pair<std::string, bool>> hours = HourFoldersOf(path);
    if (!hours.empty()) return ChooseAnHour(path, hours);
    hourFolder = ParentOf(path);
    namedTheCopy = true;
    if (!platform::FileExists(hourFolder + "/" + std::string(kManifestFile))) {
      return "在 " + path + " 找不到备份清单（" + std::string(kManifestFile) +
             "）：这不是一份完整的备份（中途停止的备份没有清单），没有恢复";
    }
  }
  std::optional<BackupManifest> manifest = ReadManifest(hourFolder);
  if (!manifest) {
    return "备份清单 " + hourFolder + "/" + std::string(kManifestFile) + " 已损坏，没有恢复";
  }
  // The copy is the folder beside the manifest: a name with "..", a separator or a drive
  // would make the restore take any folder at all for the data.
  if (!IsPlainFolderName(manifest->folderName)) {
    return "备份清单写的文件夹名 " + platform::ShownText(manifest->folderName) +
           " 不是小时文件夹里的一个文件夹，没有恢复";
  }
  if (namedTheCopy && manifest->folderName != FolderName(path)) {
    return "备份清单说明的是 " + manifest->folderName + "，不是 " + FolderName(path) + "，没有恢复";
  }
  std::string copy = hourFolder + "/" + manifest->folderName;
  if (!platform::DirectoryExists(copy)) return "备份里缺少数据目录 " + copy + "，没有恢复";
  if (platform::IsLink(copy).value_or(false)) {
    return "备份里的数据目录 " + copy + " 是一个链接（可能指向备份之外），没有恢复";
  }
  return Located{hourFolder, copy, std::move(*manifest)};
}

std::string Mismatch(const std::string& copy, const std::vector<std::string>& problems) {
  std::string text = copy + " 与备份清单不符，没有恢复：";
  // With 23 problems, the first 20 are listed and the last line counts the other 3.
  for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) text += "\n  " + problems[i];
  if (problems.size() > kProblemsShown) {
    text += "\n  ……另有 " + std::to_string(problems.size() - kProblemsShown) + " 处";
  }
  return text;
}

}  // namespace

RestoreOutcome RestoreBackup(const std::string& backup, const std::string& folder,
                             const LocalDateTime& now) {
  auto located = Locate(backup);
  if (auto* why = std::get_if<std::string>(&located)) return Refused(*why);
  const Located& source = std::get<Located>(located);

  std::string target = NormalPath(folder);
  std::string parent = ParentOf(target);
  bool exists = platform::DirectoryExists(target);
  if (IsWithin(source.hourFolder, target)) {
    return Refused(
        "备份 " + source.hourFolder + " 在数据目录 " + target +
        " 里面，会随旧目录一起移走：请先把这个小时文件夹复制到数据目录之外，再从那里恢复");
  }
  if (IsWithin(target, source.hourFolder)) {
    return Refused("数据目录 " + target + " 在备份 " + source.hourFolder + " 里面，没有恢复");
  }
  if (exists && !LooksLikeDataFolder(target)) {
    return Refused(target +
                   " 不像云岫问道录的数据目录（里面既没有 修仙ID.ini 也没有 修仙设置），没有恢复");
  }
  if (!exists && (platform::FileExists(target) || !platform::DirectoryExists(parent))) {
    return Refused("无法在 " + target + " 建立数据目录：上一级文件夹 " + parent + " 不存在");
  }

  if (std::string why = SizeProblem(source.manifest, target); !why.empty()) return Refused(why);
  std::vector<std::string> problems = CompareWithManifest(source.manifest, source.copy);
  if (!problems.empty()) return Refused(Mismatch(source.copy, problems));

  if (exists) {
    switch (TestFolderUse(target)) {
      case FolderUse::kInUse:
        return Refused("插件正在使用 " + target +
                       "（已启用），没有恢复。请先在宿主里停用插件（Disable），再恢复");
      case FolderUse::kUnknown:
        return Refused("无法确认插件是否正在使用 " + target + "（打不开 " + InUseLockPath(target) +
                       "），没有恢复");
      case FolderUse::kFree:
        break;
    }
  }

  // The copy is made beside the data folder, on the same volume, so that putting it in place
  // is one rename.
  std::string staging = target + ".恢复中";
  if (!platform::RemoveTree(staging))
    return Refused("无法清理上次未完成的 " + staging + "，没有恢复");
  StopSignal never;
  CopyResult copied = CopyFolderInto(source.copy, staging, {}, never);
  std::string staged = staging + "/" + source.manifest.folderName;
  problems = copied.ok ? CompareWithManifest(source.manifest, staged) : std::vector<std::string>{};
  if (!copied.ok || !problems.empty()) {
    platform::RemoveTree(staging);
    return Refused(copied.ok ? Mismatch(staged, problems)
                             : "复制备份时无法读写 " + copied.failedPath + "，没有恢复");
  }

  std::string aside;
  if (exists) {
    aside = AsideName(target, now);
    if (!platform::RenamePath(target, aside)) {
      platform::RemoveTree(staging);
      return Refused("无法把 " + target + " 改名移开（也许有程序正打开其中的文件），没有恢复");
    }
  }
  if (!platform::RenamePath(staged, target)) {
    if (exists) platform::RenamePath(aside, target);
    platform::RemoveTree(staging);
    return Refused("无法把恢复的数据放到 " + target + "，原目录保持不变");
  }
  platform::RemoveTree(staging);

  std::string name = FolderName(target);
  std::string message = "已用备份 " + source.copy + "（备份时间 " + source.manifest.copiedAt +
                        "，" + std::to_string(source.manifest.files.size()) +
                        " 个文件，与清单相符）恢复了数据目录 " + target + "。\n";
  if (exists) {
    message += "原来的数据目录改名保存为 " + aside + "。\n";
    if (JournalBytes(aside) > 0) {
      message += "原目录的日志（" + std::string(kJournalFileName) +
                 "）里还有未写进数据文件的命令记录；它们留在 " + aside +
                 " 里，不会加到恢复的数据上。\n";
    }
    message += "要撤销：先停用插件，把 " + target + " 删除或改名，再把 " + aside + " 改名回 " +
               name + "。\n";
  } else {
    message += "要撤销：先停用插件，再删除 " + target + "。\n";
  }
  if (!copied.skippedLinks.empty()) {
    message += "备份里的链接没有恢复（链接可能指向备份之外）：" +
               platform::ShownText(SkippedLinksText(copied.skippedLinks)) + "\n";
  }
  message += "插件下次启用（Enable）时就用恢复的数据。\n";
  return {true, message};
}

}  // namespace yx::admin
