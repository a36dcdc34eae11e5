/*
 * Runs one admin command from a list of words and gives back its exit status. RunAdmin picks a
 * handler by the first word; ids, master and check split the rest with Parse and put the folder
 * through CheckedDataFolder before they work on it, while restore takes its two paths as they
 * stand. The handlers print nothing: they append text to the caller's AdminOutput and leave the
 * work itself to the other admin modules. Wrong use in any handler ends in WrongUse, which adds
 * the usage text.
 */
#include "admin/admin_commands.h"

#include <algorithm>
#include <optional>

#include "admin/encoding_fix.h"
#include "admin/folder_check.h"
#include "admin/folder_reader.h"
#include "admin/folder_restore.h"
#include "admin/master_setup.h"
#include "admin/player_ids.h"
#include "lifecycle/folder_in_use.h"
#include "platform/platform.h"

namespace yx::admin {
namespace {

constexpr int kDone = 0;
constexpr int kFound = 1;
constexpr int kWrongUse = 2;

constexpr const char* kUsage =
    "用法：\n"
    "  yunxiu-admin ids 数据目录 [玩家ID|名字] [--open]\n"
    "      列出玩家ID、境界、修为和 UserOpenId；给出数字时只列这个玩家ID，给出其他文字\n"
    "      （或加 --open）时列 UserOpenId 含有它的玩家\n"
    "  yunxiu-admin master 数据目录 UserOpenId [--force]\n"
    "      把这个已登记玩家写进 修仙设置\\主人ID.ini，成为主人（--force：尚未登记的 id 也写）\n"
    "  yunxiu-admin check 数据目录 [--fix]\n"
    "      检查数据目录里手工修改或崩溃留下的问题；--fix 把 UTF-8 编码的文件转存为 GBK\n"
    "  yunxiu-admin restore 备份 数据目录\n"
    "      用一份备份（小时文件夹，如 2024-10-7\\9：00）替换数据目录\n"
    "  yunxiu-admin web 数据目录 [--listen 地址:端口] [--open] [--new-token]\n"
    "      [--cert 证书 --key 私钥] [--insecure-remote]\n"
    "      在浏览器里打开的控制台（默认 127.0.0.1:8686），按 Ctrl+C 停止\n"
    "数据目录是插件旁边的 插件数据\\云岫问道录。\n";

// The arguments after the command: the words, and whether each allowed flag was given. nullopt
// for a flag the command does not take.
struct Parsed {
  std::vector<std::string> words;
  std::vector<bool> flags;
};
// Starts at index 1 because arguments[0] is the command itself. Flags may stand anywhere among the
// words, and flags[i] answers for allowed[i], so callers index by the order of their own list.
// {"check", "D", "--fix"} with {"--fix"} allowed gives the words {"D"} and the flags {true}.
std::optional<Parsed> Parse(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& allowed) {
  Parsed parsed{{}, std::vector<bool>(allowed.size(), false)};
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Two dashes make a flag; a word with a single dash, such as "-x", stays an ordinary word.
    if (!argument.starts_with("--")) {
      parsed.words.push_back(argument);
      continue;
    }
    auto flag = std::find(allowed.begin(), allowed.end(), argument);
    if (flag == allowed.end()) return std::nullopt;
    // The distance from begin() is the flag's place in `allowed`. A flag given twice sets the same
    // entry again and does no harm.
    parsed.flags[flag - allowed.begin()] = true;
  }
  return parsed;
}

// Returns the status as well, so that a handler can refuse in a single return statement.
int WrongUse(AdminOutput& output, const std::string& why) {
  output.error += why + "\n" + kUsage;
  return kWrongUse;
}

}  // namespace

bool CheckedDataFolder(const std::string& folder, AdminOutput& output) {
  // Tested first, so that a mistyped path is reported as not found and not as a folder of the
  // wrong kind.
  if (!platform::DirectoryExists(folder)) {
    output.error += "找不到文件夹：" + folder + "\n";
    return false;
  }
  if (!LooksLikeDataFolder(folder)) {
    output.error += folder +
                    " 不像云岫问道录的数据目录（里面既没有 修仙ID.ini 也没有 修仙设置）。"
                    "数据目录是插件旁边的 插件数据\\云岫问道录\n";
    return false;
  }
  return true;
}

namespace {

// A message for standard output (done) or standard error (refused), ending in a line break.
void Say(AdminOutput& output, bool done, const std::string& message) {
  std::string& stream = done ? output.out : output.error;
  stream += message;
  // An empty message adds nothing, not even a blank line.
  if (!message.empty() && message.back() != '\n') stream += "\n";
}

int Ids(const std::vector<std::string>& arguments, AdminOutput& output) {
  const std::optional<Parsed> parsed = Parse(arguments, {"--open"});
  // The test of `parsed` must come first: a flag that is not allowed leaves nothing to
  // dereference.
  if (!parsed || parsed->words.empty() || parsed->words.size() > 2)
    return WrongUse(output, "ids 需要一个数据目录，可以再加一个玩家ID或名字");
  const std::string& folderName = parsed->words[0];
  if (!CheckedDataFolder(folderName, output)) return kWrongUse;
  FolderReader folder(folderName);
  const std::string filter = parsed->words.size() == 2 ? parsed->words[1] : "";
  // --open makes even a filter of digits alone search the UserOpenIds instead of naming one
  // PlayerId.
  const FilterKind kind = parsed->flags[0] ? FilterKind::kOpenId : FilterKind::kByNumberOrOpenId;
  std::vector<PlayerRow> rows = ListPlayers(folder, filter, kind);
  if (rows.empty()) {
    // An empty filter also counts as all digits here, since nothing in it fails the search; the
    // message below therefore asks filter.empty() first.
    const bool byNumber = kind == FilterKind::kByNumberOrOpenId &&
                          filter.find_first_not_of("0123456789") == std::string::npos;
    output.error +=
        filter.empty() ? "还没有玩家：有人在群里或单聊里发过一条消息后，这里就会列出他\n"
        : byNumber
            ? "没有玩家ID为 " + filter + " 的玩家（要找 UserOpenId 含有它的玩家，加 --open）\n"
            : "没有 UserOpenId 含有“" + filter + "”的玩家\n";
    return kFound;
  }
  output.out += PlayerTable(rows);
  return kDone;
}

int Master(const std::vector<std::string>& arguments, AdminOutput& output) {
  const std::optional<Parsed> parsed = Parse(arguments, {"--force"});
  if (!parsed || parsed->words.size() != 2 || parsed->words[1].empty())
    return WrongUse(output, "master 需要一个数据目录和一个 UserOpenId");
  if (!CheckedDataFolder(parsed->words[0], output)) return kWrongUse;
  const MasterOutcome outcome = SetMaster(parsed->words[0], parsed->words[1], parsed->flags[0]);
  Say(output, outcome.ok, outcome.message);
  return outcome.ok ? kDone : kFound;
}

int Check(const std::vector<std::string>& arguments, AdminOutput& output) {
  const std::optional<Parsed> parsed = Parse(arguments, {"--fix"});
  if (!parsed || parsed->words.size() != 1) return WrongUse(output, "check 需要一个数据目录");
  const std::string& folder = parsed->words[0];
  if (!CheckedDataFolder(folder, output)) return kWrongUse;
  // The fix runs before the check, so the findings below describe the files as converted. A
  // refused fix ends the command with status 1 and no check is made.
  if (parsed->flags[0]) {
    const EncodingFix fix = ResaveUtf8FilesAsGbk(folder, platform::LocalNow());
    for (const std::string& line : fix.lines) Say(output, !fix.refused, line);
    if (fix.refused) return kFound;
  }
  // Only a note: the check still runs on a folder in use, and the status depends on the findings
  // alone.
  if (TestFolderUse(folder) == FolderUse::kInUse) {
    output.out +=
        "这个数据文件夹正被插件或服务使用：日志（store.journal）里的命令记录是正常的，"
        "它停止时会写进数据文件\n";
  }
  std::vector<Finding> findings = CheckDataFolder(folder);
  for (const Finding& finding : findings) output.out += FindingLine(finding) + "\n";
  if (findings.empty()) {
    output.out += "没有发现问题\n";
    return kDone;
  }
  output.out += "发现 " + std::to_string(findings.size()) + " 处问题\n";
  return kFound;
}

int Restore(const std::vector<std::string>& arguments, AdminOutput& output) {
  // Exactly two paths, the backup first. Whether they are fit for a restore is decided by
  // RestoreBackup, whose outcome gives both message and status.
  if (arguments.size() != 3) return WrongUse(output, "restore 需要一份备份和一个数据目录");
  RestoreOutcome outcome = RestoreBackup(arguments[1], arguments[2], platform::LocalNow());
  Say(output, outcome.ok, platform::PathForPeople(outcome.message));
  return outcome.ok ? kDone : kFound;
}

}  // namespace

int RunAdmin(const std::vector<std::string>& arguments, AdminOutput& output) {
  // Must stay ahead of arguments[0], which does not exist in an empty list.
  if (arguments.empty()) return WrongUse(output, "缺少命令");
  const std::string& command = arguments[0];
  if (command == "ids") return Ids(arguments, output);
  if (command == "check") return Check(arguments, output);
  if (command == "master") return Master(arguments, output);
  if (command == "restore") return Restore(arguments, output);
  // Help that was asked for goes to standard output with status 0; WrongUse sends the same text to
  // standard error with status 2.
  if (command == "help" || command == "--help" || command == "-h") {
    output.out += kUsage;
    return kDone;
  }
  return WrongUse(output, "未知命令：" + command);
}

}  // namespace yx::admin
