// The command line of yunxiu-admin, the operator's program for a data folder:
//   yunxiu-admin ids FOLDER [N|NAME] [--open]   PlayerId, realm, points and open id of players
//   yunxiu-admin master FOLDER USERID [--force] names the operator in 修仙设置/主人ID.ini
//   yunxiu-admin check FOLDER [--fix]           what a hand edit or a crash left wrong
//   yunxiu-admin restore BACKUP FOLDER          a backup copy in the place of the data folder
//   yunxiu-admin web FOLDER [...]               the console in a browser (web/web_command.h)
// Exit status: 0 done (check: nothing found); 1 check found something, ids found nobody, or a
// master or restore was refused; 2 wrong arguments or a folder that is no data folder.
#pragma once

#include <string>
#include <vector>

namespace yx::admin {

struct AdminOutput {
  std::string out;    // for standard output, UTF-8
  std::string error;  // for standard error
};

int RunAdmin(const std::vector<std::string>& arguments, AdminOutput& output);

// Whether `folder` exists and looks like a data folder; otherwise says why in output.error.
// Nothing is done for a folder that is not the game's: a typo must not read as "no players" or
// "no problems".
bool CheckedDataFolder(const std::string& folder, AdminOutput& output);

}  // namespace yx::admin
