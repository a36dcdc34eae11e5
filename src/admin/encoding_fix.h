// `yunxiu-admin check --fix`: re-saves the data folder's INI files that were written in UTF-8
// (with or without a byte-order mark) or UTF-16 as GBK, each original kept beside its file under a
// dated name that the plug-in never reads. Nothing else changes: every byte but the text's encoding
// and the mark stays, line ends included. Refused while the plug-in has the folder enabled.
#pragma once

#include <string>
#include <vector>

#include "store/clock.h"

namespace yx::admin {

struct EncodingFix {
  bool refused = false;            // nothing was done (the folder is in use)
  std::vector<std::string> lines;  // one per file re-saved or left as it was, or why refused
};

// `folder` must be a data folder (LooksLikeDataFolder); `now` dates the kept originals.
EncodingFix ResaveUtf8FilesAsGbk(const std::string& folder, const LocalDateTime& now);

}  // namespace yx::admin
