// `yunxiu-admin check`: reads every file of a data folder as the plug-in does and names what a
// hand edit or a crash can leave wrong, one finding per file, section and key:
//   * lines of an INI file that are neither a section header, an entry, a comment nor blank,
//     and entries before the first header (the plug-in never sees them);
//   * values that must be whole numbers and are not (an empty value reads 0 and passes);
//   * PlayerIds above the player counter (in 修仙ID.ini and as keys of the per-player files);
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
// file in name order for the line checks, then the numbers, the counter, the sects, and the
// leftovers.
std::vector<Finding> CheckDataFolder(const std::string& folder);

// "修仙宗门/宗门信息.ini [3] 宗门人数：…"
std::string FindingLine(const Finding& finding);

}  // namespace yx::admin
