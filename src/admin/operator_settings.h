// The settings an operator changes by hand, as the settings window shows them: the four reward
// bounds and the backup switch. Read as the plug-in reads them and written as hand edits
// (hand_edit.h), for a host that offers the settings window's controls in another form (the
// local chat host's :settings and :backup). The plug-in should be disabled while they are
// written and enabled afterwards: it reads the switch at Enable.
#pragma once

#include <string>
#include <vector>

#include "admin/hand_edit.h"

namespace yx::admin {

struct BoundShown {
  std::string label;  // "获得修为下限"
  std::string file;   // relative to the data folder
  std::string value;  // as stored; empty when missing
};
std::vector<BoundShown> ReadBounds(const std::string& folder);
bool ReadBackupSwitch(const std::string& folder);

// Writes bound `index` (0-3, in the window's order) exactly as given, as the window does (it
// refuses nothing), and says what looks wrong with the range afterwards: a bound that is not
// a whole number, a lower bound above the upper one.
struct BoundWrite {
  HandEdit edit;
  std::vector<std::string> warnings;
};
// What looks wrong after bound `index` was set, given all four as they now stand: the bound is
// no whole number, or the pair's lower bound exceeds its upper one.
std::vector<std::string> BoundWarnings(const std::vector<BoundShown>& bounds, size_t index);
BoundWrite WriteBound(const std::string& folder, size_t index, const std::string& value);
HandEdit WriteBackupSwitch(const std::string& folder, bool on);

}  // namespace yx::admin
