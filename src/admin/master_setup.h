// `yunxiu-admin master`: names the operator. Writes 修仙设置/主人ID.ini ([主人ID] 主人ID = the
// open id) in GBK, as the plug-in reads it at its next Enable, for an open id that 修仙ID.ini
// registers (the operator has written to the bot once), or for any id when forced.
#pragma once

#include <string>

namespace yx::admin {

struct MasterOutcome {
  bool ok = false;
  std::string message;  // what was written and what to do next, or why nothing was
};

// `folder` must be a data folder (LooksLikeDataFolder).
MasterOutcome SetMaster(const std::string& folder, const std::string& openId, bool force);

}  // namespace yx::admin
