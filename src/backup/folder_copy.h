// Copies a folder tree file by file through the platform layer. Each file is written to a
// temporary beside its target and renamed over it, so every copied file is whole: the old copy
// or the new one, never a mix.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backup/wait_clock.h"

namespace yx {

// One file as it was copied: what a manifest records of it.
struct CopiedFile {
  std::string path;  // relative to the copied folder, "/" separators
  uint64_t size = 0;
  std::string sha256;  // of the bytes read from the source and written to the copy
};

struct CopyResult {
  bool ok = true;                         // every folder and file was copied
  std::string failedPath;                 // the first path that could not be read or written
  std::vector<CopiedFile> files;          // every file copied, in the order copied
  std::vector<std::string> skippedLinks;  // FolderListing::skippedLinks
};

// Copies the folder `source` into `destination` as a subfolder of the same name, with all its
// files and subfolders, replacing files already there. Paths are UTF-8 with "/" separators; a
// trailing "/" is allowed. A failure is remembered and the rest is still copied. A folder or
// file whose path is one of `excluded` is left out, so a backup folder kept inside the source
// never copies itself; nor is a subfolder that holds the destination (a root named as the
// data folder itself). Links (symbolic links, and reparse points on Windows) are never
// followed nor copied: one may lead out of the folder, or back into it without end. When
// `stop` is raised the copy is abandoned at the next file (not ok,
// no path).
CopyResult CopyFolderInto(const std::string& source, const std::string& destination,
                          const std::vector<std::string>& excluded, const StopSignal& stop);

// What a copy of `source` into `destination` holds, listed in one walk so that the files can be
// read later from elsewhere (a backup reads them from the store's snapshot): its folders and
// files in the order of one walk, relative, with "/" separators (the copied folder itself "").
struct FolderListing {
  struct Entry {
    std::string path;
    bool isFolder = false;
  };
  std::string source;  // NormalPath form
  std::string target;  // destination / the source's name
  std::vector<Entry> entries;
  std::string failedPath;  // the first folder that could not be listed; empty when none
  std::vector<std::string> skippedLinks;  // relative paths of the links left out, sorted
  std::vector<std::string> Files() const;
};
FolderListing ListFolderCopy(const std::string& source, const std::string& destination,
                             const std::vector<std::string>& excluded);
// The bytes of a listed file by its relative path; nullopt when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& file)>;
// Creates the listed folders and writes each listed file as `read` gives it, in the listed
// order. A failure is remembered and the rest is still copied; a raised `stop` abandons the
// copy at the next entry.
CopyResult CopyListed(const FolderListing& listing, const FileReader& read, const StopSignal& stop);

// Every file under `folder` (in NormalPath form), as paths relative to it with "/"
// separators, sorted. A folder that cannot be listed adds nothing; links are never followed
// and go, sorted, to `skippedLinks` when given.
std::vector<std::string> FilesUnder(const std::string& folder,
                                    std::vector<std::string>* skippedLinks = nullptr);
// The links a walk left out, for the one line that says so: "a、b/c".
std::string SkippedLinksText(const std::vector<std::string>& links);

// The path without trailing "/" and with every "\" turned into "/".
std::string NormalPath(std::string path);
// Whether `path` is `folder` itself or lies somewhere inside it (both in NormalPath form).
bool IsWithin(const std::string& path, const std::string& folder);
// The last name of a path ("云岫问道录" of "/srv/插件数据/云岫问道录/").
std::string FolderName(const std::string& path);

}  // namespace yx
