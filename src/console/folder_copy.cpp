/*
 * Copies a folder tree by depth-first recursion and supplies the path helpers this needs.
 * CopyFolderInto normalises the source and destination, then lets one TreeCopy walk the tree, and
 * every level of that walk adds to the same CopyResult. Paths are compared as plain text, so both
 * sides of a comparison must have the form NormalPath gives. FilesUnder is a separate walk that
 * only lists names.
 */
#include "console/folder_copy.h"

#include <algorithm>

#include "console/sha256.h"
#include "platform/platform.h"

namespace yx {

namespace {

class TreeCopy {
 public:
  TreeCopy(const std::vector<std::string>& excluded, const std::string& target,
           const StopSignal& stop)
      : target_(target), stop_(stop) {
    for (const std::string& path : excluded) excluded_.push_back(NormalPath(path));
  }

  // Copies the contents of `from` into the folder `to`, creating it. `relative` is the path
  // of `from` inside the copied folder: empty, or ending in "/".
  void Contents(const std::string& from, const std::string& to, const std::string& relative) {
    if (!platform::CreateDirectories(to)) return Fail(to);
    auto entries = platform::ListDirectory(from);
    if (!entries) return Fail(from);
    for (const platform::DirectoryEntry& entry : *entries) {
      // Returning leaves only this level; each outer level meets the signal at its own next entry,
      // so the walk unwinds while the signal stays raised. No path is recorded, which tells a stop
      // from a failure.
      if (stop_.IsRaised()) {
        result_.ok = false;
        return;
      }
      std::string fromPath = from + "/" + entry.name;
      std::string toPath = to + "/" + entry.name;
      if (IsExcluded(fromPath)) continue;
      // With source "/data" and destination "/data/backup" the target is "/data/backup/data", so
      // the whole folder "/data/backup" is passed over.
      if (entry.isDirectory) {
        // A folder holding the copy being made would copy itself without end.
        if (!IsWithin(target_, fromPath)) Contents(fromPath, toPath, relative + entry.name + "/");
        continue;
      }
      std::optional<std::string> bytes = platform::ReadWholeFile(fromPath);
      if (!bytes) {
        Fail(fromPath);
      } else if (!platform::ReplaceWholeFile(toPath, *bytes)) {
        Fail(toPath);
      } else {
        // Listed only once the write has succeeded; size and hash come from the bytes in memory,
        // not from reading the target back.
        result_.files.push_back({relative + entry.name, bytes->size(), Sha256Hex(*bytes)});
      }
    }
  }

  CopyResult result() const { return result_; }

 private:
  bool IsExcluded(const std::string& path) const {
    return std::find(excluded_.begin(), excluded_.end(), path) != excluded_.end();
  }
  // Later failures find ok already false and leave the first path in place.
  void Fail(const std::string& path) {
    if (result_.ok) result_.failedPath = path;
    result_.ok = false;
  }

  std::vector<std::string> excluded_;
  std::string target_;
  const StopSignal& stop_;
  CopyResult result_;
};

}  // namespace

std::string NormalPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The added "/" keeps "/a/bc" from counting as inside "/a/b"; rfind with position 0 tests the
// start of the path only.
bool IsWithin(const std::string& path, const std::string& folder) {
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

std::string FolderName(const std::string& path) {
  std::string normal = NormalPath(path);
  size_t slash = normal.rfind('/');
  return slash == std::string::npos ? normal : normal.substr(slash + 1);
}

namespace {

void CollectFiles(const std::string& folder, const std::string& relative,
                  std::vector<std::string>& found) {
  auto entries = platform::ListDirectory(folder);
  // A folder that cannot be listed adds no names, and the walk goes on with its siblings.
  if (!entries) return;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (entry.isDirectory) {
      CollectFiles(folder + "/" + entry.name, relative + entry.name + "/", found);
    } else {
      found.push_back(relative + entry.name);
    }
  }
}

}  // namespace

std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> found;
  CollectFiles(folder, "", found);
  std::sort(found.begin(), found.end());
  return found;
}

CopyResult CopyFolderInto(const std::string& source, const std::string& destination,
                          const std::vector<std::string>& excluded, const StopSignal& stop) {
  std::string from = NormalPath(source);
  std::string target = NormalPath(destination) + "/" + FolderName(from);
  TreeCopy copy(excluded, target, stop);
  copy.Contents(from, target, "");
  return copy.result();
}

}  // namespace yx
