// `yunxiu-admin check`: reads every file of a data folder as the plug-in does and names what a
// hand edit or a crash can leave wrong, one finding per mistake, each saying how to mend it:
//   * a file saved in UTF-8 (with or without a byte-order mark) instead of GBK, which the
//     plug-in reads as garbage (nothing else is reported of it), and a name Notepad gave ".txt";
//   * lines of an INI file that are neither a section header, an entry, a comment nor blank,
//     and entries before the first header (the plug-in never sees them);
//   * settings the game reads that are missing from their file ([主人ID] 主人ID), a master id
//     nobody is registered by, a lower bound above its upper bound, a backup switch that is
//     neither 真 nor 假; 部署.ini sections and keys the plug-in does not read, retention days
//     that are not a whole number of at least 1, a backup folder that cannot be made;
//   * values that must be whole numbers and are not (an empty value reads 0 and passes);
//   * a missing 修仙ID.ini while other files hold players, and a player or sect counter that
//     is missing or below a number in use;
//   * sect records that disagree with each other;
//   * temporaries a crash left behind, and a journal that still holds records.
// Nothing is written.
#pragma once

#include <string>
#include <vector>

namespace yx::admin {

struct Finding {
  std::string file;     // relative to the data folder, "/" separators
  std::string section;  // empty when the finding concerns the whole file
  std::string key;      // the key, or the line ("第3行") of a line that is no entry
  std::string what;
};

// `folder` must be a data folder (LooksLikeDataFolder). The findings in a fixed order: file by
// file in name order for the encodings and the line checks, then the settings, the numbers,
// the counters, the sects, and the leftovers.
std::vector<Finding> CheckDataFolder(const std::string& folder);

// "修仙宗门/宗门信息.ini [3] 宗门人数：…", with "\" in the file's path on Windows.
std::string FindingLine(const Finding& finding);

}  // namespace yx::admin
