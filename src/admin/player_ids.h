// `yunxiu-admin ids`: every registered player's PlayerId beside the host's open id, with the
// realm and cultivation points, so that an operator who has written once in a chat can find
// his own open id for 修仙设置/主人ID.ini.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/folder_reader.h"

namespace yx::admin {

struct PlayerRow {
  std::string playerId;
  std::string openId;
  std::string realm;      // as the profile card names it; "无" before a path is chosen
  std::string points;     // 修为 as stored
  bool isMaster = false;  // the open id named in 主人ID.ini
};

// The players of 修仙ID.ini in PlayerId order. A non-empty `filter` keeps the rows whose
// PlayerId equals it or whose open id contains it (ASCII letter case ignored, as INI keys are).
std::vector<PlayerRow> ListPlayers(FolderReader& folder, std::string_view filter);

// The rows as text lines, a heading first: PlayerId, realm, points, open id, tab-separated.
std::string PlayerTable(const std::vector<PlayerRow>& rows);

}  // namespace yx::admin
