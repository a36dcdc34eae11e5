/*
 * Copies a folder in two steps: a walk first lists folders, files and skipped links, then the
 * listing is worked through entry by entry. The bytes come through a reader function, so the same
 * copying code serves files on disk and files kept elsewhere. Both steps carry on after a failure
 * and keep only the first failed path. Paths are compared as plain text, so they must be in
 * NormalPath form before they meet.
 */
#include "backup/folder_copy.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/sha256.h"

namespace yx {

namespace {

// Walks the source tree: every folder and file a copy holds, and the first path that could not
// be listed.
class TreeWalk {
 public:
  TreeWalk(const std::vector<std::string>& excluded, const std::string& target, FolderListing& out)
      : target_(target), out_(out) {
    for (const std::string& path : excluded) excluded_.push_back(NormalPath(path));
  }

  // `relative` is the path of `from` inside the copied folder: empty, or ending in "/".
  void Contents(const std::string& from, const std::string& relative) {
    // A folder is listed before its contents, so CopyListed creates it before writing the files
    // inside.
    out_.entries.push_back({relative, true});
    auto entries = platform::ListDirectory(from);
    if (!entries) {
      if (out_.failedPath.empty()) out_.failedPath = from;
      return;
    }
    for (const platform::DirectoryEntry& entry : *entries) {
      std::string fromPath = from + "/" + entry.name;
      // Tested before the link check, so an excluded link is not reported as skipped.
      if (IsExcluded(fromPath)) continue;
      // Tested before isDirectory, so the walk does not descend through a link to a folder.
      if (entry.isLink) {
        out_.skippedLinks.push_back(relative + entry.name);
        continue;
      }
      if (entry.isDirectory) {
        // A folder holding the copy being made would copy itself without end.
        if (!IsWithin(target_, fromPath)) Contents(fromPath, relative + entry.name + "/");
        continue;
      }
      out_.entries.push_back({relative + entry.name, false});
    }
  }

 private:
  bool IsExcluded(const std::string& path) const {
    return std::find(excluded_.begin(), excluded_.end(), path) != excluded_.end();
  }

  std::vector<std::string> excluded_;
  std::string target_;
  FolderListing& out_;
};

}  // namespace

std::string NormalPath(std::string path) {
  // A lone "/" is kept, so the root does not turn into an empty path.
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The added "/" keeps siblings apart: "/a/bc" starts with "/a/b" but does not lie within it.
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
                  std::vector<std::string>& found, std::vector<std::string>* skippedLinks) {
  auto entries = platform::ListDirectory(folder);
  if (!entries) return;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (entry.isLink) {
      if (skippedLinks != nullptr) skippedLinks->push_back(relative + entry.name);
    } else if (entry.isDirectory) {
      CollectFiles(folder + "/" + entry.name, relative + entry.name + "/", found, skippedLinks);
    } else {
      found.push_back(relative + entry.name);
    }
  }
}

}  // namespace

std::vector<std::string> FilesUnder(const std::string& folder,
                                    std::vector<std::string>* skippedLinks) {
  std::vector<std::string> found;
  CollectFiles(folder, "", found, skippedLinks);
  std::sort(found.begin(), found.end());
  // Sorts the caller's whole list, including anything it held before the call.
  if (skippedLinks != nullptr) std::sort(skippedLinks->begin(), skippedLinks->end());
  return found;
}

std::string SkippedLinksText(const std::vector<std::string>& links) {
  std::string text;
  for (const std::string& link : links) {
    text += (text.empty() ? "" : "、") + platform::PathForPeople(link);
  }
  return text;
}

std::vector<std::string> FolderListing::Files() const {
  std::vector<std::string> files;
  for (const Entry& entry : entries) {
    if (!entry.isFolder) files.push_back(entry.path);
  }
  return files;
}

FolderListing ListFolderCopy(const std::string& source, const std::string& destination,
                             const std::vector<std::string>& excluded) {
  FolderListing listing;
  listing.source = NormalPath(source);
  // Source "/srv/data/" and destination "/bk/9：00" give the target "/bk/9：00/data".
  listing.target = NormalPath(destination) + "/" + FolderName(listing.source);
  TreeWalk(excluded, listing.target, listing).Contents(listing.source, "");
  std::sort(listing.skippedLinks.begin(), listing.skippedLinks.end());
  return listing;
}

CopyResult CopyListed(const FolderListing& listing, const FileReader& read,
                      const StopSignal& stop) {
  CopyResult result;
  result.skippedLinks = listing.skippedLinks;
  auto fail = [&result](const std::string& path) {
    // Must run before `ok` is cleared, since `ok` still being true is what marks the first
    // failure.
    if (result.ok) result.failedPath = path;
    result.ok = false;
  };
  // Reported ahead of the copying, so a folder that could not be listed takes precedence over any
  // later read or write failure.
  if (!listing.failedPath.empty()) fail(listing.failedPath);
  for (const FolderListing::Entry& entry : listing.entries) {
    if (stop.IsRaised()) {
      // Set directly rather than through `fail`: a stop names no path, and the path of an earlier
      // failure stays.
      result.ok = false;
      return result;
    }
    // Folder entries end in "/", and the copied folder itself is "", so the trailing slash is
    // stripped: target "/bk/data" with "a/" gives "/bk/data/a", and with "" gives "/bk/data".
    const std::string toPath = NormalPath(listing.target + "/" + entry.path);
    if (entry.isFolder) {
      if (!platform::CreateDirectories(toPath)) fail(toPath);
      continue;
    }
    std::optional<std::string> bytes = read(entry.path);
    if (!bytes) {
      // A failed read names the source path, a failed write the path in the copy.
      fail(listing.source + "/" + entry.path);
    } else if (!platform::ReplaceWholeFile(toPath, *bytes)) {
      fail(toPath);
    } else {
      // Size and hash are taken from the bytes in memory that were just written, so they match the
      // copy even if the source changes meanwhile.
      result.files.push_back({entry.path, bytes->size(), Sha256Hex(*bytes)});
    }
  }
  return result;
}

CopyResult CopyFolderInto(const std::string& source, const std::string& destination,
                          const std::vector<std::string>& excluded, const StopSignal& stop) {
  const FolderListing listing = ListFolderCopy(source, destination, excluded);
  // The reader refers to the local listing, which is sound because CopyListed has finished with it
  // before returning.
  return CopyListed(
      listing,
      [&](const std::string& file) { return platform::ReadWholeFile(listing.source + "/" + file); },
      stop);
}

}  // namespace yx
