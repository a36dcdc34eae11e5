// Copies a folder tree file by file through the platform layer. Each file is written to a
// temporary beside its target and renamed over it, so every copied file is whole: the old copy
// or the new one, never a mix.
#pragma once

#include <string>

#include "console/wait_clock.h"

namespace yx {

struct CopyResult {
  bool ok = true;          // every folder and file was copied
  std::string failedPath;  // the first path that could not be read or written
};

// Copies the folder `source` into `destination` as a subfolder of the same name, with all its
// files and subfolders, replacing files already there. Paths are UTF-8 with "/" separators; a
// trailing "/" is allowed. A failure is remembered and the rest is still copied. A subfolder
// whose path is `excluded` is left out, so a backup folder kept inside the source never copies
// itself; nor is a subfolder that holds the destination (a root named as the data folder
// itself). When `stop` is raised the copy is abandoned at the next file (not ok, no path).
CopyResult CopyFolderInto(const std::string& source, const std::string& destination,
                          const std::string& excluded, const StopSignal& stop);

// The path without trailing "/" and with every "\" turned into "/".
std::string NormalPath(std::string path);

}  // namespace yx
