/*
 * Goes through a data folder and lists what is broken or inconsistent in it. CheckDataFolder makes
 * one FolderCheck, whose Run first looks at each file's name, encoding and lines, then at
 * settings, numbers, counters and sects, and last at leftovers and the journal. The checks read
 * through the shared reader_ and report through Add into findings_. The encoding pass has to come
 * first: it fills notGbk_, by which Add drops later findings about files in another encoding.
 * FindingLine turns a finding into a line of text.
 */
#include "admin/folder_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "admin/file_encoding.h"
#include "admin/folder_reader.h"
#include "admin/number_text.h"
#include "admin/settings_check.h"
#include "admin/settings_file_names.h"
#include "backup/folder_copy.h"
#include "ini/gbk_bytes.h"
#include "lifecycle/folder_in_use.h"
#include "platform/platform.h"
#include "platform/shown_text.h"
#include "store/value_rules.h"
#include "world/duel_files.h"
#include "world/friend_files.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/sect_files.h"
#include "world/settings_files.h"

namespace yx::admin {
namespace {

using platform::GbkToUtf8;

// A file's path inside a message, as the system prints paths.
std::string Shown(std::string_view file) { return platform::PathForPeople(std::string(file)); }

constexpr std::string_view kEverySection = "";
constexpr std::string_view kEveryKey = "";

// Entries whose values the game reads as whole numbers. An empty section or key stands for
// every one in the file.
struct NumberRule {
  // The fields are views, so a row owns no text; the names must be constants that live as long as
  // the program.
  std::string_view file;
  std::string_view section;
  std::string_view key;
};
// One row for each entry or group of entries; CheckNumbers expands the open columns. The row of
// kSectExpKey tests that one key in every section of its file, while the row of kSectContribution
// tests every key of every section. A numeric entry without a row here is not tested by
// CheckNumbers.
constexpr NumberRule kNumberRules[] = {
    {files::kIds, files::kIdSection, kEveryKey},
    {files::kIds, files::kCounterSection, files::kCounterKey},
    {files::kCultivation, files::kCultivationSection, kEveryKey},
    {files::kStones, files::kStonesSection, kEveryKey},
    {files::kRealm, files::kRealmSection, kEveryKey},
    {files::kSeclusionTime, kEverySection, files::kSeclusionTimeKey},
    {files::kPracticeCooldown, files::kPracticeCooldownSection, kEveryKey},
    {files::kMiningCooldown, files::kMiningCooldownSection, kEveryKey},
    {files::kPracticeReward, files::kPracticeRewardSection, files::kRewardLowKey},
    {files::kPracticeReward, files::kPracticeRewardSection, files::kRewardHighKey},
    {files::kMiningReward, files::kMiningRewardSection, files::kRewardLowKey},
    {files::kMiningReward, files::kMiningRewardSection, files::kRewardHighKey},
    {files::kDuelTimes, files::kChallengedSection, kEveryKey},
    {files::kDuelTimes, files::kProtectedSection, kEveryKey},
    {files::kPlayerSect, files::kPlayerSectSection, kEveryKey},
    {files::kSectInfo, files::kSectCountSection, files::kSectCountKey},
    {files::kSectInfo, kEverySection, files::kSectIdKey},
    {files::kSectInfo, kEverySection, files::kSectExpKey},
    {files::kSectInfo, kEverySection, files::kSectLevelKey},
    {files::kSectInfo, kEverySection, files::kSectSizeKey},
    {files::kSectInfo, kEverySection, files::kSectLeaderKey},
    {files::kSectContribution, kEverySection, kEveryKey},
    {files::kSectCaveCooldown, files::kSectCaveCooldownSection, kEveryKey},
    {files::kFriendIntimacy, kEverySection, kEveryKey},
};

// Per-player files: property layout (a section whose keys are PlayerIds) and player layout
// (sections named by PlayerIds).
struct PlayerKeyed {
  std::string_view file;
  std::string_view section;  // empty: the sections are the PlayerIds
};
// CheckPlayerCounter takes the PlayerIds in use from these files as well as from 修仙ID.ini. A new
// file keyed by PlayerId belongs here with its layout, or ids that appear in it alone are not
// counted.
constexpr PlayerKeyed kPlayerKeyed[] = {
    {files::kCultivation, files::kCultivationSection},
    {files::kStones, files::kStonesSection},
    {files::kRealm, files::kRealmSection},
    {files::kSeclusion, files::kSeclusionSection},
    {files::kPracticeCooldown, files::kPracticeCooldownSection},
    {files::kMiningCooldown, files::kMiningCooldownSection},
    {files::kPathChoice, ""},
    {files::kAscensionChoice, ""},
    {files::kSeclusionTime, ""},
};

// Serves one run over one folder: Run moves findings_ out at its end, so a second call would not
// start from a defined list.
class FolderCheck {
 public:
  explicit FolderCheck(const std::string& folder) : reader_(folder) {}

  std::vector<Finding> Run() {
    // Gives the settings checks, which are functions outside this class, a way into Add, so that
    // their findings pass the same notGbk_ filter as the rest.
    const AddFinding add = [this](std::string file, std::string section, std::string key,
                                  std::string what) {
      Add(std::move(file), std::move(section), std::move(key), std::move(what));
    };
    std::vector<std::string> links;
    const std::vector<std::string> all = FilesUnder(reader_.folder(), &links);
    if (!links.empty()) {
      // Said once for all of them: a link may lead out of the folder, or back into it.
      Add(SkippedLinksText(links), "", "",
          "是链接，没有检查，也不会备份（链接可能指向数据目录之外）：换成真正的文件或文件夹");
    }
    for (const std::string& file : all) {
      // The lines are scanned only if the encoding is accepted, since other text would give a
      // finding for nearly every line. Names are tested below for every file, whatever it ends in.
      if (EndsWith(file, ".ini") && CheckEncoding(file)) ScanLines(file);
      if (std::optional<std::string> misnamed = MisnamedSettingsFile(file)) {
        Add(file, "", "", std::move(*misnamed));
      }
      // Such a file does not end in ".ini", so its content was passed over above. Cutting the last
      // four bytes gives the name to restore: "a.ini.txt" becomes "a.ini".
      if (EndsWith(file, ".ini.txt")) {
        Add(file, "", "",
            "文件名多了“.txt”（记事本保存时加上的），插件找不到它：把文件改名为 " +
                platform::PathForPeople(file.substr(0, file.size() - 4)));
      }
    }
    CheckSettingsFiles(reader_, add);
    CheckDeploymentFile(reader_, add);
    CheckNumbers();
    CheckPlayerCounter();
    CheckSectCounter();
    CheckSects();
    // A loop of its own at the end, so that leftovers and the journal come after all other
    // findings.
    for (const std::string& file : all) CheckLeftover(file);
    // A member is not moved by a plain return; without std::move the whole list would be copied.
    return std::move(findings_);
  }

 private:
  static bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

  // A file saved in another encoding reads as garbage: its one finding is the encoding, and
  // whatever else the garbage would show is left out.
  void Add(std::string file, std::string section, std::string key, std::string what) {
    if (notGbk_.count(file) > 0) return;
    findings_.push_back({std::move(file), std::move(section), std::move(key), std::move(what)});
  }

  // Whether the file is in GBK, as the plug-in reads it.
  bool CheckEncoding(const std::string& file) {
    const std::optional<std::string>& bytes = reader_.Bytes(file);
    if (!bytes) return true;  // ScanLines names it
    const FileEncoding encoding = DetectEncoding(*bytes);
    if (encoding == FileEncoding::kGbk) return true;
    // Must come before the insert below: once the file is in notGbk_, Add would drop this finding
    // too.
    Add(file, "", "",
        "文件是 " + EncodingName(encoding) +
            " 编码，插件只读 GBK，里面的设置和数据都读不到：运行 yunxiu-admin check --fix "
            "数据目录 把它转成 GBK（或在记事本“另存为”里把编码选为 ANSI）");
    notGbk_.insert(file);
    return false;
  }

  // The line classes of the private-profile format, on the file's GBK bytes, trimmed of the
  // blanks the plug-in trims. "=" and ";" are never GBK trail bytes, but "]" is, so the
  // header's end is found character by character.
  void ScanLines(const std::string& file) {
    const std::optional<std::string>& bytes = reader_.Bytes(file);
    if (!bytes) {
      Add(file, "", "", "无法读取");
      return;
    }
    std::string_view text = *bytes;
    std::string section;
    bool inSection = false;
    int number = 0;
    while (!text.empty()) {
      size_t end = text.find_first_of("\r\n");
      std::string_view line = text.substr(0, end);
      if (end == std::string_view::npos) {
        text = {};
      } else {
        size_t next =
            end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        text.remove_prefix(next);
      }
      // Blank lines and comments count too, so the number matches what an editor shows.
      ++number;
      std::string_view trimmed = gbk::TrimBlanks(line);
      std::string where = "第" + std::to_string(number) + "行";
      if (trimmed.empty() || trimmed[0] == ';') continue;
      if (trimmed[0] == '[') {
        const std::string_view afterBracket = trimmed.substr(1);
        // Only the text between the brackets is kept, trimmed again and turned into UTF-8 for the
        // messages. Anything after the closing bracket is ignored.
        section =
            GbkToUtf8(gbk::TrimBlanks(afterBracket.substr(0, gbk::FindChar(afterBracket, ']'))));
        inSection = true;
        continue;
      }
      // The three tests exclude each other, so a line gets one finding at most. A line without "="
      // is reported as such even before the first section; "=5" inside a section has an empty key.
      size_t equals = trimmed.find('=');
      if (equals == std::string_view::npos) {
        Add(file, section, where, "不是条目（没有“=”）：" + GbkToUtf8(trimmed));
      } else if (!inSection) {
        Add(file, "", where, "在第一个节之前，插件读不到：" + GbkToUtf8(trimmed));
      } else if (gbk::TrimBlanks(trimmed.substr(0, equals)).empty()) {
        Add(file, section, where, "键名是空的：" + GbkToUtf8(trimmed));
      }
    }
  }

  void CheckValue(std::string_view file, const std::string& section, const std::string& key,
                  const std::string& value) {
    // An empty value passes; the counter and sect size checks below treat it as 0.
    if (!value.empty() && !IsWholeNumber(value)) {
      Add(std::string(file), section, key, "应为整数，现在是“" + value + "”：只写数字（可带负号）");
    }
  }

  void CheckNumbers() {
    for (const NumberRule& rule : kNumberRules) {
      for (const std::string& section : SectionsOf(rule.file, rule.section)) {
        // With an open key every entry of the section is tested. With a named key only that entry
        // is, and its absence is no finding.
        if (rule.key.empty()) {
          reader_.ForEachKey(rule.file, section,
                             [&](const std::string& key, const std::string& value) {
                               CheckValue(rule.file, section, key, value);
                             });
        } else if (auto value = reader_.Get(rule.file, section, rule.key)) {
          CheckValue(rule.file, section, std::string(rule.key), *value);
        }
      }
    }
  }

  // Gives the one named section, or all sections of the file when the name is empty. The names are
  // gathered before they are returned, so callers query reader_ again only after the walk has
  // ended.
  std::vector<std::string> SectionsOf(std::string_view file, std::string_view section) {
    if (!section.empty()) return {std::string(section)};
    std::vector<std::string> sections;
    reader_.ForEachSection(file, "",
                           [&](const std::string& name, const auto&) { sections.push_back(name); });
    return sections;
  }

  // The player counter must not be below a PlayerId in use, or the next newcomer is given a
  // used number. Without 修仙ID.ini the counter is gone with the players' own entries.
  void CheckPlayerCounter() {
    std::string highestAt;
    int64_t highest = 0;
    size_t entries = 0;
    // Notes one PlayerId. Text that is no whole number is skipped and does not count as an entry.
    // The strict comparison keeps the first place where the highest id was met: for 3, 7, 7
    // `highest` is 7 and `highestAt` the first 7.
    auto inUse = [&](const std::string& id, const std::string& where) {
      if (!IsWholeNumber(id)) return;
      ++entries;
      if (ParseInt64(id) > highest) {
        highest = ParseInt64(id);
        highestAt = where;
      }
    };
    reader_.ForEachKey(
        files::kIds, files::kIdSection, [&](const std::string& openId, const std::string& id) {
          inUse(id,
                std::string(files::kIds) + " [" + std::string(files::kIdSection) + "] " + openId);
        });
    // Ids are gathered here too because a player's entries may outlast his line in 修仙ID.ini, and
    // they would pass to whoever is given that number again.
    for (const PlayerKeyed& keyed : kPlayerKeyed) {
      const std::string file = Shown(keyed.file);
      if (!keyed.section.empty()) {
        reader_.ForEachKey(keyed.file, keyed.section,
                           [&](const std::string& id, const std::string&) {
                             inUse(id, file + " [" + std::string(keyed.section) + "] " + id);
                           });
      } else {
        for (const std::string& id : SectionsOf(keyed.file, "")) inUse(id, file + " [" + id + "]");
      }
    }
    const std::string file(files::kIds);
    // The missing file is reported only if other files hold players; a folder without any has lost
    // nothing. There is no counter to compare either way, so the method ends here.
    if (!reader_.Bytes(file)) {
      if (entries > 0) {
        Add(file, "", "",
            "文件不存在，而其他文件里还有玩家的条目（玩家ID 用到 " + std::to_string(highest) +
                "）；所有玩家会被当作新人重新编号，拿到别人的玩家ID：停用插件，从备份恢复"
                "（yunxiu-admin restore）或找回这个文件");
      }
      return;
    }
    // With no id in use any counter will do, even a missing one.
    if (entries == 0) return;
    CheckCounterReaches(file, files::kCounterSection, files::kCounterKey, "玩家", highest,
                        "（" + highestAt + "）");
  }

  // A counter of players or sects (`noun`) must stand at least at the highest number in use,
  // or new ones get numbers already taken; `where` tells where that number stands.
  void CheckCounterReaches(const std::string& file, std::string_view section, std::string_view key,
                           const std::string& noun, int64_t highest, const std::string& where) {
    const std::optional<std::string> counter = reader_.Get(file, section, key);
    // The shared tail of both messages; it begins with the number because each of them breaks off
    // right before it. With key K and highest 8 it ends in "K=8", the line to write.
    const std::string used = std::to_string(highest) + where + "，新" + noun + "会拿到用过的号码" +
                             "：改成 " + std::string(key) + "=" + std::to_string(highest);
    if (!counter) {
      Add(file, std::string(section), std::string(key),
          "缺少" + noun + "计数，而" + noun + "ID 已用到 " + used);
    } else if ((IsWholeNumber(*counter) || counter->empty()) && ParseInt64(*counter) < highest) {
      // A counter equal to the highest id passes; with 8 in use, 5 is reported and 8 is not. An
      // empty counter is read as 0. One that is no number is left out here because CheckNumbers
      // has already reported it through its row in kNumberRules.
      Add(file, std::string(section), std::string(key),
          noun + "计数 " + (counter->empty() ? "0" : *counter) + " 小于已用的" + noun + "ID " +
              used);
    }
  }

  // The same for the sect counter and the founded sects.
  void CheckSectCounter() {
    const std::string file(files::kSectInfo);
    int64_t highest = 0;
    reader_.ForEachSection(file, files::kSectIdKey,
                           [&](const std::string& sect, const std::optional<std::string>& id) {
                             // A section is a founded sect only if its id entry repeats the
                             // section's own name: [3] counts when its id is 3. Other sections of
                             // the file are passed over, as in CheckSects.
                             if (id && *id == sect && IsWholeNumber(sect)) {
                               highest = std::max(highest, ParseInt64(sect));
                             }
                           });
    if (highest == 0) return;
    CheckCounterReaches(file, files::kSectCountSection, files::kSectCountKey, "宗门", highest, "");
  }

  void CheckSects() {
    // Keyed by sect id. The first walk enters each founded sect with an empty list, the loop below
    // fills the lists, and the last walk uses them, so the three must stay in this order.
    std::map<std::string, std::vector<std::string>> members;  // founded sects
    reader_.ForEachSection(files::kSectInfo, files::kSectIdKey,
                           [&](const std::string& sect, const std::optional<std::string>& id) {
                             if (id && *id == sect) members[sect];
                           });
    // `list` has to be a reference: it is filled in place and read again by the walk over the
    // players below.
    for (auto& [sect, list] : members) {
      list = pipe_list::Items(reader_.Value(files::kSectMembers, sect, files::kMemberListKey));
      CheckMemberList(sect, list);
      std::string size = reader_.Value(files::kSectInfo, sect, files::kSectSizeKey);
      // The recorded size is held against the member list in the other file. An empty size is read
      // as 0, so it passes for a sect with no members and is reported for one with three.
      if (ParseInt64(size) != static_cast<int64_t>(list.size())) {
        Add(std::string(files::kSectInfo), sect, std::string(files::kSectSizeKey),
            "记为 " + (size.empty() ? "0" : size) + "，成员名单有 " + std::to_string(list.size()) +
                " 人");
      }
      std::string leader = reader_.Value(files::kSectInfo, sect, files::kSectLeaderKey);
      if (std::find(list.begin(), list.end(), leader) == list.end()) {
        Add(std::string(files::kSectInfo), sect, std::string(files::kSectLeaderKey),
            "宗主 " + leader + " 不在本宗的成员名单里（" + Shown(files::kSectMembers) + "）");
      }
    }
    // The other direction: a player whose own entry names a sect whose list lacks him.
    reader_.ForEachKey(
        files::kPlayerSect, files::kPlayerSectSection,
        [&](const std::string& player, const std::string& sect) {
          // A sect entry counts only while the player's has-sect flag is true; without it the
          // entry is taken as no membership and raises no finding.
          if (sect.empty() ||
              !IsTrue(reader_.Value(files::kPlayerSect, files::kHasSectSection, player)))
            return;
          // The sect must be looked up before its list is searched. For player 12 with sect 3, the
          // first message means that 3 was never founded, the second that its list lacks 12.
          auto found = members.find(sect);
          if (found == members.end()) {
            Add(std::string(files::kPlayerSect), std::string(files::kPlayerSectSection), player,
                "属于不存在的宗门 " + sect);
          } else if (std::find(found->second.begin(), found->second.end(), player) ==
                     found->second.end()) {
            Add(std::string(files::kPlayerSect), std::string(files::kPlayerSectSection), player,
                "属于宗门 " + sect + "，却不在它的成员名单里");
          }
        });
  }

  // Goes from the list to the players: each member's own entry must name this sect and his
  // has-sect flag must be true. The flag is tested only when the sect agrees, so a member gives
  // one finding at most.
  void CheckMemberList(const std::string& sect, const std::vector<std::string>& list) {
    for (const std::string& member : list) {
      if (member.empty()) continue;
      std::string own = reader_.Value(files::kPlayerSect, files::kPlayerSectSection, member);
      std::string where =
          Shown(files::kPlayerSect) + " [" + std::string(files::kPlayerSectSection) + "]";
      if (own != sect) {
        Add(std::string(files::kSectMembers), sect, std::string(files::kMemberListKey),
            "名单上的玩家 " + member + "，自己的宗门记录（" + where + "）是“" + own + "”");
      } else if (!IsTrue(reader_.Value(files::kPlayerSect, files::kHasSectSection, member))) {
        Add(std::string(files::kSectMembers), sect, std::string(files::kMemberListKey),
            "名单上的玩家 " + member + "，" + Shown(files::kPlayerSect) + " [" +
                std::string(files::kHasSectSection) + "] 却不是“真”");
      }
    }
  }

  void CheckLeftover(const std::string& file) {
    std::string_view name = file;
    size_t slash = name.rfind('/');
    // Only the last part of the path is searched, so a folder with the infix in its name does not
    // mark every file inside it. A file at the top has no slash and keeps its whole name.
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.find(platform::kTemporaryInfix) != std::string_view::npos) {
      Add(file, "", "", "写入中断后留下的临时文件，插件不再用它，可以删除");
    } else if (file == kJournalFileName) {
      // The whole path inside the folder was compared, so a file of the same name in a subfolder
      // is not taken for the journal.
      CheckJournal(file);
    }
  }

  // Whole records are commands the plug-in saved but had not yet written into the files; the
  // bytes after them are a record cut off by a crash, whose command never answered.
  void CheckJournal(const std::string& file) {
    const std::optional<std::string>& bytes = reader_.Bytes(file);
    if (!bytes) {
      Add(file, "", "", "无法读取");
      return;
    }
    // A folder a door is serving has records while it runs: they are written at its stop.
    if (TestFolderUse(reader_.folder()) == FolderUse::kInUse) return;
    // The old format has to be told apart first: it has its own parser, and the byte counts below
    // hold for the present one. Its records are counted for the message and nothing more is
    // tested.
    if (IsLegacyJournal(*bytes)) {
      size_t whole = 0;
      const size_t records = ParseLegacyJournal(*bytes, whole).size();
      Add(file, "", "",
          "日志是升级前的旧格式，里面还有 " + std::to_string(records) +
              " 条命令记录没有写进数据文件；插件下次启用（Enable）时按旧格式的规则写进去");
      return;
    }
    // `validBytes` reaches from the start of the file to the end of the last whole record and
    // includes the header, which is why the header is taken off below to give the size of the
    // records alone.
    const JournalContents contents = ParseJournal(*bytes);
    if (!contents.records.empty()) {
      Add(file, "", "",
          "日志里还有 " + std::to_string(contents.records.size()) + " 条命令记录（" +
              std::to_string(contents.validBytes - kJournalHeaderBytes) +
              " 字节）没有写进数据文件；插件下次启用（Enable）时会先重放它们");
    }
    for (const std::string& edited :
         FilesEditedSinceTheJournal(reader_.folder() + "/", contents.records)) {
      // Filed under the edited file, not the journal, so it is dropped if that file has already
      // been reported for its encoding.
      Add(edited, "", "",
          "在日志里的命令之后被手工改过：插件下次启用（Enable）时把这些命令的改动按键和值写进"
          "改过的文件，不按原来的位置写");
    }
    // What lies past the last whole record. With 500 bytes in the file and validBytes at 460, 40
    // are torn; a journal that ends on a whole record gives 0 and no finding.
    if (const size_t torn = bytes->size() - contents.validBytes; torn > 0) {
      Add(file, "", "",
          "日志末尾有 " + std::to_string(torn) +
              " 字节不是完整的记录（写到一半时进程停了，那条命令没有回复过）；插件下次启用"
              "（Enable）时会丢弃它们");
    }
  }

  // Bytes hands out references, so this reader has to outlive every check that holds one.
  FolderReader reader_;
  std::vector<Finding> findings_;
  std::set<std::string> notGbk_;  // files whose findings are their encoding alone
};

}  // namespace

// The checker is a temporary that dies with this statement; the findings have been moved out of it
// by then.
std::vector<Finding> CheckDataFolder(const std::string& folder) {
  return FolderCheck(folder).Run();
}

// Section and key are left out when empty, so a finding about a whole file is just its path and
// the text. For findings from ScanLines the key holds the line number, as in "a.ini [s] 第5行：...".
std::string FindingLine(const Finding& finding) {
  // Names and values come from the files, which may hold any byte a terminal obeys.
  std::string line = platform::ShownText(platform::PathForPeople(finding.file));
  if (!finding.section.empty()) line += " [" + platform::ShownText(finding.section) + "]";
  if (!finding.key.empty()) line += " " + platform::ShownText(finding.key);
  return line + "：" + platform::ShownText(finding.what);
}

}  // namespace yx::admin
