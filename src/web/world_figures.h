// What the console's pages show of the world as a whole, worked out from the files as they
// stood at one moment (a snapshot of the folder, read without the folder's lock): the counts,
// the players by realm and by when they last practised, the rankings' first hundred, the
// players' ids for the search, every sect and the pending sect reviews. Pure: the reader
// supplies the files, the caller the time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "admin/folder_reader.h"
#include "social/rankings_and_census.h"

namespace yx::web {

struct RegisteredRow {
  std::string openId;  // as registered in 修仙ID.ini
  std::string playerId;
};

struct SectRow {
  std::string id, name, description, leader, level, exp, size, noReview, hasVice;
  std::vector<std::string> members;   // the member list, founder first
  std::vector<std::string> deputies;  // holders of the vice office
};

struct ReviewRow {
  std::string sect;
  std::string text;
};

// Bars of the activity chart, by the time since a player's last 修炼.
inline constexpr std::array<const char*, 6> kActivityLabels{"一小时内", "一天内", "一周内",
                                                            "一月内",   "更久",   "从未修炼"};

struct WorldFigures {
  std::string playerCounter;   // 当前ID数 as stored
  int64_t registeredIds = 0;   // entries of 修仙ID.ini
  std::string sectCounter;     // 当前宗门数 as stored
  std::string master;          // 主人ID as stored
  std::string masterPlayerId;  // his PlayerId; empty when no player has that id
  std::vector<std::pair<std::string, int64_t>> realms;  // label, players, in ladder order
  std::array<int64_t, kActivityLabels.size()> activity{};
  std::vector<RankedPlayer> cultivationTop, stonesTop;
  std::vector<RegisteredRow> players;  // in 修仙ID.ini's order
  std::vector<SectRow> sects;          // in 宗门信息.ini's order
  std::vector<ReviewRow> nameReviews, descriptionReviews;
  // Another process rewrote files while they were read, each time they were read: what they
  // hold is not shown, and the page says the figures are incomplete.
  bool overtaken = false;
};

inline constexpr size_t kRankedPlaces = 100;

// The files ReadWorld reads, relative to the data folder: what a snapshot must hold.
std::vector<std::string> WorldFiles();

// `now` is the game's clock in seconds since its epoch (SecondsSinceEpoch).
WorldFigures ReadWorld(admin::FolderReader& reader, int64_t now);

}  // namespace yx::web
