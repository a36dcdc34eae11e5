// `yunxiu-admin ids`: every registered player's PlayerId beside the host's open id, with the
// realm and cultivation points, so that an operator who has written once in a chat can find
// his own open id for 修仙设置/主人ID.ini.
#pragma once

#include <optional>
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

// How a filter names players: a number names the one PlayerId; any other text, or any text
// with kOpenId, a part of their open ids (ASCII letter case ignored, as INI keys are).
enum class FilterKind { kByNumberOrOpenId, kOpenId };

// The players of 修仙ID.ini in PlayerId order; an empty `filter` keeps every one.
std::vector<PlayerRow> ListPlayers(FolderReader& folder, std::string_view filter,
                                   FilterKind kind = FilterKind::kByNumberOrOpenId);

// The open id as 修仙ID.ini registers it (its letter case may differ from `openId`'s, as INI
// keys match regardless of it), with its PlayerId; nullopt when nobody is registered by it.
struct Registered {
  std::string openId;
  std::string playerId;
};
std::optional<Registered> FindRegistered(FolderReader& folder, std::string_view openId);

// The rows as text lines in aligned columns, a heading first: PlayerId, realm, points, open id.
std::string PlayerTable(const std::vector<PlayerRow>& rows);

}  // namespace yx::admin
