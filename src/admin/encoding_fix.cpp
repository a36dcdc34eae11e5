/*
 * Converts a data folder's .ini files to GBK in place and keeps each original. For every file
 * found, DetectEncoding decides whether there is anything to do, FileAsGbk makes the new bytes,
 * and KeptName finds a free name for the old ones. A file that fails gets its line and the loop
 * goes on; only a folder in use stops the whole run.
 */
#include "admin/encoding_fix.h"

#include <cstdio>
#include <optional>

#include "admin/file_encoding.h"
#include "backup/folder_copy.h"
#include "lifecycle/folder_in_use.h"
#include "platform/platform.h"

namespace yx::admin {
namespace {

using platform::PathForPeople;

// "主人ID.ini.UTF-8原件.20241007-091500" (or UTF-16原件): not ending in ".ini", so no program
// of the game's takes it for a game file.
std::string KeptName(const std::string& path, const LocalDateTime& now, FileEncoding encoding) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  const std::string base =
      path + (encoding == FileEncoding::kUtf16 ? ".UTF-16原件." : ".UTF-8原件.") + stamp;
  std::string name = base;
  // A second run within the same second must not overwrite an earlier original, so a taken name
  // gets a number, from 2 up: "...-091500", then "...-091500-2".
  for (int n = 2; platform::FileExists(name) || platform::DirectoryExists(name); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

}  // namespace

EncodingFix ResaveUtf8FilesAsGbk(const std::string& folder, const LocalDateTime& now) {
  const std::string root = NormalPath(folder);
  if (TestFolderUse(root) == FolderUse::kInUse) {
    return {true,
            {"插件正在使用 " + PathForPeople(root) +
             "（已启用），没有转换：先在宿主里停用插件（Disable），再运行 check --fix"}};
  }
  EncodingFix fix;
  for (const std::string& file : FilesUnder(root)) {
    // This also passes over originals kept by earlier runs, whose names end in the stamp or its
    // number.
    if (!file.ends_with(".ini")) continue;
    const std::string path = root + "/" + file;
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) continue;
    const FileEncoding encoding = DetectEncoding(*bytes);
    if (encoding == FileEncoding::kGbk) continue;
    const std::string shown = PathForPeople(file);
    const std::optional<std::string> gbk = FileAsGbk(*bytes);
    if (!gbk) {
      fix.lines.push_back(shown +
                          "：里面有 GBK 写不出的字符，没有转换：在记事本里删掉它们，"
                          "再“另存为”ANSI 编码");
      continue;
    }
    // The original first, so that a failure in between loses nothing.
    const std::string kept = KeptName(path, now, encoding);
    // The || stops at the first failure, so the file itself is not touched unless its original has
    // been written.
    if (!platform::ReplaceWholeFile(kept, *bytes) || !platform::ReplaceWholeFile(path, *gbk)) {
      fix.lines.push_back(shown + "：无法写入，没有转换");
      continue;
    }
    // Cuts the root and the slash after it, which leaves the path inside the folder.
    fix.lines.push_back(shown + "：已从 " + EncodingName(encoding) + " 转存为 GBK，原文件保存为 " +
                        PathForPeople(kept.substr(root.size() + 1)));
  }
  return fix;
}

}  // namespace yx::admin
