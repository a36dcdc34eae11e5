#include "console/folder_copy.h"

#include <algorithm>

#include "platform/platform.h"

namespace yx {

namespace {

std::string LastName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `path` is `folder` itself or lies somewhere inside it.
bool IsWithin(const std::string& path, const std::string& folder) {
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

class TreeCopy {
 public:
  TreeCopy(const std::string& excluded, const std::string& target, const StopSignal& stop)
      : excluded_(NormalPath(excluded)), target_(target), stop_(stop) {}

  // Copies the contents of `from` into the folder `to`, creating it.
  void Contents(const std::string& from, const std::string& to) {
    if (!platform::CreateDirectories(to)) return Fail(to);
    auto entries = platform::ListDirectory(from);
    if (!entries) return Fail(from);
    for (const platform::DirectoryEntry& entry : *entries) {
      if (stop_.IsRaised()) {
        result_.ok = false;
        return;
      }
      std::string fromPath = from + "/" + entry.name;
      std::string toPath = to + "/" + entry.name;
      if (entry.isDirectory) {
        // A folder holding the copy being made would copy itself without end.
        if (fromPath != excluded_ && !IsWithin(target_, fromPath)) Contents(fromPath, toPath);
        continue;
      }
      std::optional<std::string> bytes = platform::ReadWholeFile(fromPath);
      if (!bytes) {
        Fail(fromPath);
      } else if (!platform::ReplaceWholeFile(toPath, *bytes)) {
        Fail(toPath);
      }
    }
  }

  CopyResult result() const { return result_; }

 private:
  void Fail(const std::string& path) {
    if (result_.ok) result_.failedPath = path;
    result_.ok = false;
  }

  std::string excluded_;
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

CopyResult CopyFolderInto(const std::string& source, const std::string& destination,
                          const std::string& excluded, const StopSignal& stop) {
  std::string from = NormalPath(source);
  std::string target = NormalPath(destination) + "/" + LastName(from);
  TreeCopy copy(excluded, target, stop);
  copy.Contents(from, target);
  return copy.result();
}

}  // namespace yx
