/*
 * Turns the keep-days setting into a number, removes the date folders older than that and words
 * the outcome for the log. Folder names and today's date both become whole day numbers, so an age
 * is a plain subtraction. A folder goes only if its name is a real date, its age exceeds the limit
 * and it holds nothing but hour folders. Whatever fails one of these tests, or cannot be listed,
 * is kept.
 */
#include "backup/backup_retention.h"

#include <algorithm>
#include <utility>

#include "backup/backup_pass.h"
#include "platform/platform.h"
#include "store/value_rules.h"
#include "world/settings_files.h"

namespace yx {
namespace {

constexpr int64_t kSecondsPerDay = 86'400;

// Whole days since 1970-01-01 of a local date (the store's epoch lies 8 hours into that day).
int64_t DayNumber(const LocalDateTime& t) {
  // Holds 08:00, the hour of the store's epoch, so the seconds are an exact multiple of a day:
  // 1970-1-2 gives 86400 / 86400 = 1. Taken at 00:00 the same date would give 57600 / 86400 = 0.
  LocalDateTime midnight{t.year, t.month, t.day, 8, 0, 0, 0};
  return SecondsSinceEpoch(midnight) / kSecondsPerDay;
}

bool IsPlainNumber(std::string_view text) {
  // Five digits at most keep ParseInt32 in range, and refusing a leading zero also refuses "0", so
  // month and day are at least 1.
  return !text.empty() && text.size() <= 5 && text[0] != '0' &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsHourFolderName(std::string_view name) {
  for (int hour = 0; hour < 24; ++hour) {
    if (name == HourFolderName(hour)) return true;
  }
  return false;
}

// A date folder as the backup makes them: nothing but hour folders inside.
bool HoldsOnlyHourFolders(const std::string& folder) {
  auto entries = platform::ListDirectory(folder);
  // An empty folder passes, since all_of holds for no entries; one that cannot be listed does not.
  return entries && std::all_of(entries->begin(), entries->end(), [](const auto& entry) {
           return entry.isDirectory && IsHourFolderName(entry.name);
         });
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "、") + name;
  return text;
}

}  // namespace

int64_t BackupKeepDays(Store& store) {
  // The store gives the value trimmed, as the file's format reads it.
  return KeepDaysOf(store.Read(files::kDeployment, files::kDeploymentSection, files::kKeepDaysKey));
}

int64_t KeepDaysOf(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return ParseInt64(text);
}

std::optional<int64_t> DayNumberOfDayKey(std::string_view name) {
  size_t first = name.find('-');
  size_t second = first == std::string_view::npos ? first : name.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // The third part takes the whole rest: "2024-10-7-1" leaves "7-1", which the digit check
  // refuses.
  std::string_view parts[3] = {name.substr(0, first), name.substr(first + 1, second - first - 1),
                               name.substr(second + 1)};
  for (std::string_view part : parts) {
    if (!IsPlainNumber(part)) return std::nullopt;
  }
  LocalDateTime day{ParseInt32(parts[0]), ParseInt32(parts[1]), ParseInt32(parts[2]), 8, 0, 0, 0};
  if (day.month > 12 || day.day > 31) return std::nullopt;
  // A day that does not exist (2024-2-30) comes back from the round trip as another date.
  LocalDateTime back = FromSecondsSinceEpoch(SecondsSinceEpoch(day));
  if (back.year != day.year || back.month != day.month || back.day != day.day) {
    return std::nullopt;
  }
  return DayNumber(day);
}

RetentionResult RemoveExpiredBackups(const std::string& root, const LocalDateTime& today,
                                     int64_t keepDays) {
  RetentionResult result;
  if (keepDays < 1) return result;
  auto entries = platform::ListDirectory(root);
  if (!entries) return result;
  int64_t todayNumber = DayNumber(today);
  std::vector<std::pair<int64_t, std::string>> expired;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (!entry.isDirectory) continue;
    std::optional<int64_t> day = DayNumberOfDayKey(entry.name);
    // With keepDays 7, a folder 8 days old goes and one 7 days old stays; a future date has a
    // negative age and stays. The contents are checked last, so only expired dates cost a listing.
    if (day && todayNumber - *day > keepDays && HoldsOnlyHourFolders(root + "/" + entry.name)) {
      expired.emplace_back(*day, entry.name);
    }
  }
  // Sorted by day number, since as text "2024-10-10" would come before "2024-10-7".
  std::sort(expired.begin(), expired.end());
  // A folder that cannot be removed is noted, and the later ones are still tried.
  for (const auto& [day, name] : expired) {
    (platform::RemoveTree(root + "/" + name) ? result.removed : result.notRemoved).push_back(name);
  }
  return result;
}

std::string RetentionLogLine(int64_t keepDays, const RetentionResult& result) {
  if (result.removed.empty() && result.notRemoved.empty()) return {};
  std::string line = "『修仙备份』→保留" + std::to_string(keepDays) + "天";
  if (!result.removed.empty()) line += "，已删除旧备份：" + Joined(result.removed);
  if (!result.notRemoved.empty()) line += "，未能删除：" + Joined(result.notRemoved);
  return line;
}

}  // namespace yx
