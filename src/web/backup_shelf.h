// The backup copies under the backup root, by date and hour, each checked against its manifest:
// whole (the manifest is there and every file matches it), damaged (it is there and something
// differs) or incomplete (none: a pass stopped part-way). Checking hashes every file, so the
// console runs it in the background and keeps the result; a copy whose manifest has not
// changed since it was hashed is not hashed again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace yx::web {

enum class CopyState { kWhole, kDamaged, kIncomplete };

struct BackupCopy {
  std::string day;   // "2024-10-7"
  std::string hour;  // "9：00"
  std::string path;  // the copied data folder
  CopyState state = CopyState::kIncomplete;
  std::string copiedAt;               // from the manifest; empty without one
  uint64_t bytes = 0;                 // the manifest's files (without one, what the copy holds)
  std::vector<std::string> problems;  // CompareWithManifest's lines
};

struct BackupShelf {
  std::string root;
  std::vector<BackupCopy> copies;  // newest first
};

// Remembers the hashing of each copy by its manifest's stamp. Not thread-safe: one background
// job owns it.
class BackupChecker {
 public:
  // `folderName`: the data folder's name, which each hour folder holds a copy under.
  BackupShelf Check(const std::string& root, const std::string& folderName);

 private:
  std::map<std::string, std::pair<std::string, BackupCopy>> known_;  // path → stamp, result
};

}  // namespace yx::web
