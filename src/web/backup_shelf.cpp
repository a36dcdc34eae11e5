/*
 * Lists the backup copies under a root, newest first, with the state of each. Check walks the day
 * folders and their hour folders, skips names that are not a date or an hour, and has Hashed
 * compare a copy with its manifest. The results stay in known_ under the hour folder's path, and
 * the manifest's stamp decides whether one can be used again.
 */
#include "web/backup_shelf.h"

#include <algorithm>
#include <optional>

#include "backup/backup_manifest.h"
#include "backup/backup_retention.h"
#include "backup/folder_copy.h"
#include "platform/platform.h"

namespace yx::web {
namespace {

std::vector<std::string> SubfolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (auto entries = platform::ListDirectory(folder)) {
    for (const platform::DirectoryEntry& entry : *entries) {
      if (entry.isDirectory) names.push_back(entry.name);
    }
  }
  return names;
}

// "9：00" → 9; -1 for any other name.
int HourOf(const std::string& name) {
  // A byte position, so at most two digits stand before it and std::stoi cannot overflow.
  const size_t colon = name.find("：00");
  if (colon == std::string::npos || colon == 0 || colon > 2) return -1;
  if (name.substr(0, colon).find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(name.substr(0, colon));
}

// Empty when the manifest cannot be found, which Check takes as a reason to look again.
std::string StampOf(const std::string& hourFolder) {
  const std::optional<platform::FileStamp> stamp =
      platform::StatFile(hourFolder + "/" + std::string(kManifestFile));
  if (!stamp) return {};
  return std::to_string(stamp->size) + ":" + std::to_string(stamp->modifiedNanoseconds) + ":" +
         std::to_string(stamp->identity);
}

// Without a readable manifest the state keeps its default, kIncomplete, and the bytes are summed
// from the files present.
BackupCopy Hashed(const std::string& hourFolder, const std::string& copy) {
  BackupCopy result;
  result.path = copy;
  const std::optional<BackupManifest> manifest = ReadManifest(hourFolder);
  if (!manifest) {
    for (const std::string& file : FilesUnder(copy)) {
      if (auto stamp = platform::StatFile(copy + "/" + file)) result.bytes += stamp->size;
    }
    return result;
  }
  result.copiedAt = manifest->copiedAt;
  for (const CopiedFile& file : manifest->files) result.bytes += file.size;
  result.problems = CompareWithManifest(*manifest, copy);
  result.state = result.problems.empty() ? CopyState::kWhole : CopyState::kDamaged;
  return result;
}

}  // namespace

BackupShelf BackupChecker::Check(const std::string& root, const std::string& folderName) {
  BackupShelf shelf{root, {}};
  std::vector<std::pair<std::pair<int64_t, int>, BackupCopy>> found;
  for (const std::string& day : SubfolderNames(root)) {
    const std::optional<int64_t> dayNumber = DayNumberOfDayKey(day);
    if (!dayNumber) continue;
    for (const std::string& hour : SubfolderNames(root + "/" + day)) {
      const int hourNumber = HourOf(hour);
      if (hourNumber < 0) continue;
      const std::string hourFolder = root + "/" + day + "/" + hour;
      // Taken before the hashing: a manifest replaced meanwhile has another stamp at the next
      // check, so the copy is hashed again.
      const std::string stamp = StampOf(hourFolder);
      auto& [knownStamp, copy] = known_[hourFolder];
      // A copy without a manifest may still be written: it is looked at again every time.
      if (stamp.empty() || stamp != knownStamp) {
        copy = Hashed(hourFolder, hourFolder + "/" + folderName);
        knownStamp = stamp;
      }
      copy.day = day;
      copy.hour = hour;
      found.push_back({{*dayNumber, hourNumber}, copy});
    }
  }
  // Compared as numbers: as text, "2024-10-7" would sort after "2024-10-12".
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& entry : found) shelf.copies.push_back(std::move(entry.second));
  return shelf;
}

}  // namespace yx::web
