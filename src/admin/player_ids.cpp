#include "admin/player_ids.h"

#include <algorithm>
#include <cctype>

#include "ladder/realm_ladder.h"
#include "store/player_files.h"
#include "store/value_rules.h"

namespace yx::admin {
namespace {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool Matches(const PlayerRow& row, std::string_view filter) {
  return filter.empty() || row.playerId == filter ||
         AsciiLower(row.openId).find(AsciiLower(filter)) != std::string::npos;
}

}  // namespace

std::vector<PlayerRow> ListPlayers(FolderReader& folder, std::string_view filter) {
  std::string master =
      AsciiLower(folder.Value(files::kMaster, files::kMasterSection, files::kMasterKey));
  std::vector<PlayerRow> rows;
  folder.ForEachKey(
      files::kIds, files::kIdSection, [&](const std::string& openId, const std::string& playerId) {
        PlayerRow row{playerId, openId, "", "", !master.empty() && AsciiLower(openId) == master};
        if (Matches(row, filter)) rows.push_back(std::move(row));
      });
  for (PlayerRow& row : rows) {
    std::optional<std::string> realm =
        RealmDisplay(folder.Value(files::kRealm, files::kRealmSection, row.playerId),
                     folder.Value(files::kPathChoice, row.playerId, "修炼方向"));
    row.realm = realm ? *realm : "无";
    row.points = folder.Value(files::kCultivation, files::kCultivationSection, row.playerId);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const PlayerRow& a, const PlayerRow& b) {
    return ParseInt64(a.playerId) < ParseInt64(b.playerId);
  });
  return rows;
}

std::string PlayerTable(const std::vector<PlayerRow>& rows) {
  std::string text = "玩家ID\t境界\t修为\tUserOpenId\n";
  for (const PlayerRow& row : rows) {
    text += row.playerId + "\t" + row.realm + "\t" + (row.points.empty() ? "0" : row.points) +
            "\t" + row.openId + (row.isMaster ? "\t（主人）" : "") + "\n";
  }
  return text;
}

}  // namespace yx::admin
