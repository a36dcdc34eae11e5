// Edits one entry of a settings file the way an operator does with a text editor while the
// plug-in is disabled: the file's bytes are read, the one entry set with the store's own format
// rules (every other line stays byte for byte; a missing section or file is made), and the file
// is replaced whole in one step, in GBK. It takes no lock of the plug-in's and replays no
// journal: the plug-in never writes the settings files it reads at Enable, and sees the new
// file at its next read (its cache notices the change on disk).
#pragma once

#include <string>
#include <string_view>

namespace yx::admin {

struct HandEdit {
  bool ok = false;
  std::string why;  // when not ok: what could not be done
};

// `folder` is the data folder; `file` relative to it ("修仙设置/主人ID.ini"). Texts are UTF-8.
// Refused, changing nothing, when the value cannot be stored as one INI value (a line break),
// has no GBK form, or the file cannot be read or written.
HandEdit SetEntryByHand(const std::string& folder, std::string_view file, std::string_view section,
                        std::string_view key, std::string_view value);

}  // namespace yx::admin
