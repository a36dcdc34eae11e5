/*
 * Turns the registry of open ids into rows for an operator and looks up a single open id in it.
 * ListPlayers filters while it walks the registry, then fills in realm and points for the rows
 * that are left, and sorts last; PlayerTable formats rows made this way. Both sides of an open id
 * comparison go through AsciiLower.
 */
#include "admin/player_ids.h"

#include <algorithm>
#include <cctype>

#include "admin/text_columns.h"
#include "ladder/realm_ladder.h"
#include "platform/shown_text.h"
#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx::admin {
namespace {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A filter of digits is compared whole and as text: "12" finds player 12 but neither 112 nor an id
// stored as "012". With kOpenId the same digits are searched for inside the open ids.
bool Matches(const PlayerRow& row, std::string_view filter, FilterKind kind) {
  if (filter.empty()) return true;
  if (kind == FilterKind::kByNumberOrOpenId && IsNumber(filter)) return row.playerId == filter;
  return AsciiLower(row.openId).find(AsciiLower(filter)) != std::string::npos;
}

}  // namespace

std::vector<PlayerRow> ListPlayers(FolderReader& folder, std::string_view filter, FilterKind kind) {
  std::string master =
      AsciiLower(folder.Value(files::kMaster, files::kMasterSection, files::kMasterKey));
  std::vector<PlayerRow> rows;
  folder.ForEachKey(
      files::kIds, files::kIdSection, [&](const std::string& openId, const std::string& playerId) {
        // Without the check for an empty master, a registry key that is empty too would be marked
        // as the master.
        PlayerRow row{playerId, openId, "", "", !master.empty() && AsciiLower(openId) == master};
        if (Matches(row, filter, kind)) rows.push_back(std::move(row));
      });
  // These lookups wait until the filter has run, so rows it dropped cost none.
  for (PlayerRow& row : rows) {
    std::optional<std::string> realm =
        RealmDisplay(folder.Value(files::kRealm, files::kRealmSection, row.playerId),
                     folder.Value(files::kPathChoice, row.playerId, files::kPathKey));
    row.realm = realm ? *realm : "无";
    row.points = folder.Value(files::kCultivation, files::kCultivationSection, row.playerId);
  }
  // The ids are text, so they are parsed for the comparison: 9 comes before 10, where text order
  // would put it after.
  std::stable_sort(rows.begin(), rows.end(), [](const PlayerRow& a, const PlayerRow& b) {
    return ParseInt64(a.playerId) < ParseInt64(b.playerId);
  });
  return rows;
}

std::optional<Registered> FindRegistered(FolderReader& folder, std::string_view openId) {
  std::optional<Registered> found;
  const std::string wanted = AsciiLower(openId);
  folder.ForEachKey(files::kIds, files::kIdSection,
                    [&](const std::string& key, const std::string& playerId) {
                      // The first match wins, and the registry's own spelling is returned, not the
                      // caller's.
                      if (!found && AsciiLower(key) == wanted) found = Registered{key, playerId};
                    });
  return found;
}

std::string PlayerTable(const std::vector<PlayerRow>& rows) {
  std::vector<std::vector<std::string>> cells{{"玩家ID", "境界", "修为", "UserOpenId"}};
  for (const PlayerRow& row : rows) {
    // Every cell comes from a file anyone with the folder may have written.
    cells.push_back({platform::ShownText(row.playerId), platform::ShownText(row.realm),
                     row.points.empty() ? "0" : platform::ShownText(row.points),
                     platform::ShownText(row.openId)});
    // The mark is a fifth cell that the heading lacks, so AlignedColumns gets rows of unequal
    // length.
    if (row.isMaster) cells.back().push_back("（主人）");
  }
  return AlignedColumns(cells);
}

}  // namespace yx::admin
