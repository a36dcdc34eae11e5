// Backup retention: after a successful pass, the date folders under the backup root whose whole
// day lies more than N days back are removed, N being 修仙设置/部署.ini [部署] 备份保留天数.
// With 7, today's folder and those of the 7 days before it stay. Without a whole number of at
// least 1 (missing, empty, 0, "7天", "-3") everything is kept.
//
// Only this game's own date folders are ever removed: a name in the DayKey form ("2024-10-7",
// a real date without leading zeros) holding nothing but hour folders ("9：00"). Anything else
// under the root, a file or a folder of the operator's, stays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/clock.h"
#include "store/store.h"

namespace yx {

// The number of days to keep, or 0 to keep everything.
int64_t BackupKeepDays(Store& store);
// The same for the setting's text as the file holds it (trimmed).
int64_t KeepDaysOf(std::string_view text);

// The day of a DayKey folder name, as days since 1970-01-01; nullopt for any other name.
std::optional<int64_t> DayNumberOfDayKey(std::string_view name);

struct RetentionResult {
  std::vector<std::string> removed;     // date folder names, oldest first
  std::vector<std::string> notRemoved;  // expired ones that could not be removed entirely
};
// Removes the expired date folders of `root` as seen on `today`. Nothing when keepDays < 1.
RetentionResult RemoveExpiredBackups(const std::string& root, const LocalDateTime& today,
                                     int64_t keepDays);

// The host log line about a retention that removed or failed to remove something; empty when
// nothing had expired.
std::string RetentionLogLine(int64_t keepDays, const RetentionResult& result);

}  // namespace yx
