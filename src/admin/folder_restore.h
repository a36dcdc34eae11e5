// `yunxiu-admin restore`: puts a backup copy in the place of the data folder. The copy must
// match its manifest; a folder the plug-in holds (enabled) is refused. The copy is first copied
// whole beside the data folder and checked again, then the current folder is renamed aside
// under a dated name and the copy renamed into its place, so the data folder is always either
// the old one or the restored one, and nothing of the old one is lost.
#pragma once

#include <string>

#include "store/clock.h"

namespace yx::admin {

struct RestoreOutcome {
  bool ok = false;
  std::string message;  // what was done and how to undo it, or why nothing was done
};

// `backup` names an hour folder of the backup tree (holding 备份清单.txt) or the copied data
// folder inside it; `folder` is the data folder to replace (it may be missing, when its parent
// exists). `now` dates the name the old folder is kept under.
RestoreOutcome RestoreBackup(const std::string& backup, const std::string& folder,
                             const LocalDateTime& now);

}  // namespace yx::admin
