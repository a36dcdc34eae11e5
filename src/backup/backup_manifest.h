// The manifest of one backup copy: written beside the copied data folder in its hour folder
// once every file of the copy is in place, it names every file with its size and SHA-256 and
// the time of the copy. A copy is complete exactly when its manifest is there and matches:
// a pass stopped part-way leaves none, and a copy changed or cut short afterwards no longer
// matches.
//
// The file is UTF-8 text with CR LF line ends, so it opens in any editor:
//   云岫问道录备份清单
//   文件夹=云岫问道录
//   备份时间=2024-10-07 09:15:00
//   文件数=2
//   <64 hex digits> <size> 玩家修为.ini
//   <64 hex digits> <size> 修仙设置/获得修为.ini
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/folder_copy.h"
#include "store/clock.h"

namespace yx {

inline constexpr std::string_view kManifestFile = "备份清单.txt";

struct BackupManifest {
  std::string folderName;  // the copied folder's name in the hour folder
  std::string copiedAt;    // local time of the copy, "2024-10-07 09:15:00"
  std::vector<CopiedFile> files;
};

std::string CopyTimeText(const LocalDateTime& t);

std::string ManifestText(const BackupManifest& manifest);
// nullopt for a text that is not a whole manifest (a file count that disagrees included).
std::optional<BackupManifest> ParseManifest(std::string_view text);

// Writes the manifest into the hour folder in one step (a temporary renamed into place).
// False, writing nothing, when a file name cannot be written in it (a line break in a name).
bool WriteManifest(const std::string& hourFolder, const BackupManifest& manifest);
// The manifest of the hour folder; nullopt when it is missing or unreadable as a manifest.
std::optional<BackupManifest> ReadManifest(const std::string& hourFolder);

// Compares the folder `copy` with the manifest: one line for each file that is missing, has
// another size or other contents, or is not in the manifest. Empty when the copy matches.
std::vector<std::string> CompareWithManifest(const BackupManifest& manifest,
                                             const std::string& copy);

}  // namespace yx
