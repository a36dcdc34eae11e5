/*
 * Gathers one WorldFigures from the data folder through a FolderReader. ReadWorld reads the player
 * counter first, because the realm bars, activity bars and both rankings take it as the range of
 * player numbers. Players absent from a file are worked out by subtracting the entries seen from
 * that counter. Sects and reviews are read independently of it. Nothing is kept between calls, and
 * nothing is written.
 */
#include "web/world_figures.h"

#include <map>
#include <optional>
#include <string_view>

#include "ladder/realm_ladder.h"
#include "social/registered_players.h"
#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/sect_files.h"
#include "world/settings_files.h"

namespace yx::web {
namespace {

constexpr int64_t kHour = 3600;
// Upper limits in seconds of the first five bars but the last of them, which has none; the sixth
// bar is for players without a stamp.
constexpr std::array<int64_t, 4> kActivityBounds{kHour, 24 * kHour, 7 * 24 * kHour,
                                                 30 * 24 * kHour};

// Wraps one section as a walk that TopRanked can run itself. The reader is held by reference and
// both names as views, so all three must outlive the returned walk.
EntryWalk WalkOf(admin::FolderReader& reader, std::string_view file, std::string_view section) {
  return [&reader, file, section](const EntryVisitor& visit) {
    reader.ForEachKey(file, section,
                      [&](const std::string& key, const std::string& value) { visit(key, value); });
  };
}

// The realm bars: every realm index held, in ladder order, labelled as the ladder names it; the
// players 1 .. counter without an entry (or with 0) have none yet.
std::vector<std::pair<std::string, int64_t>> RealmBars(admin::FolderReader& reader, int32_t count) {
  // Ordered by index, which is what puts the bars in ladder order.
  std::map<int32_t, int64_t> byIndex;
  int64_t entries = 0;
  reader.ForEachKey(files::kRealm, files::kRealmSection,
                    [&](const std::string& key, const std::string& value) {
                      if (!PlayerNumber(key, count)) return;
                      ++entries;
                      ++byIndex[ParseInt32(value)];
                    });
  // Adds the players without an entry to those stored as 0: with a counter of 10 and 7 entries,
  // one of them 0, the bar becomes 1 + 3 = 4. A negative counter counts as 0.
  byIndex[0] += std::max<int64_t>(count, 0) - entries;
  std::vector<std::pair<std::string, int64_t>> bars;
  int64_t unlimited = 0;
  for (const auto& [index, players] : byIndex) {
    // The addition above creates index 0 even when nobody is there; such an empty bar is dropped.
    if (players == 0) continue;
    // Every index from kUnlimitedBase up is summed into a single bar, appended after the others.
    if (index >= kUnlimitedBase) {
      unlimited += players;
      continue;
    }
    const std::string_view name = RealmName(index);
    // An index the ladder has no name for still gets a bar, labelled by its number, so its players
    // aren't lost from the chart.
    bars.emplace_back(index == 0     ? std::string("无")
                      : name.empty() ? "第" + std::to_string(index) + "阶"
                                     : std::string(name),
                      players);
  }
  if (unlimited > 0) bars.emplace_back(std::string(kUnlimitedPath), unlimited);
  return bars;
}

std::array<int64_t, kActivityLabels.size()> ActivityBars(admin::FolderReader& reader, int32_t count,
                                                         int64_t now) {
  std::array<int64_t, kActivityLabels.size()> bars{};
  int64_t practised = 0;
  reader.ForEachKey(files::kPracticeCooldown, files::kPracticeCooldownSection,
                    [&](const std::string& key, const std::string& value) {
                      if (!PlayerNumber(key, count)) return;
                      ++practised;
                      const int64_t since = now - ParseInt64(value);
                      // Limits are inclusive: 3600 seconds falls in bar 0, 3601 in bar 1, and more
                      // than 30 days in bar 4. A stamp later than `now` gives a negative age and
                      // lands in bar 0.
                      size_t bar = 0;
                      while (bar < kActivityBounds.size() && since > kActivityBounds[bar]) ++bar;
                      ++bars[bar];
                    });
  // The loop above stops at bar 4 at the latest, so the last bar is still untouched and takes the
  // players up to the counter who have no stamp.
  bars.back() = std::max<int64_t>(count, 0) - practised;
  return bars;
}

std::vector<std::string> Split(std::string_view list) { return pipe_list::Items(list); }

// Works in two passes: the first collects the sections that are sects, the second fills each row
// from the four sect files, using the section name as the key.
std::vector<SectRow> Sects(admin::FolderReader& reader) {
  std::vector<SectRow> sects;
  reader.ForEachSection(files::kSectInfo, files::kSectIdKey,
                        [&](const std::string& section, const std::optional<std::string>& id) {
                          // A section without the id key is not a sect. Only the key's presence
                          // matters, as the row's id comes from the section name.
                          if (!id) return;
                          SectRow row;
                          row.id = section;
                          sects.push_back(std::move(row));
                        });
  for (SectRow& row : sects) {
    const auto info = [&](std::string_view key) {
      return reader.Value(files::kSectInfo, row.id, key);
    };
    row.name = info(files::kSectNameKey);
    row.description = info(files::kSectDescriptionKey);
    row.leader = info(files::kSectLeaderKey);
    row.level = info(files::kSectLevelKey);
    row.exp = info(files::kSectExpKey);
    row.size = info(files::kSectSizeKey);
    row.noReview = reader.Value(files::kSectConfig, row.id, files::kNoReviewKey);
    row.hasVice = reader.Value(files::kSectConfig, row.id, files::kHasViceKey);
    row.members = Split(reader.Value(files::kSectMembers, row.id, files::kMemberListKey));
    // The office file maps player to office, so the deputies are found by going through the sect's
    // whole section.
    reader.ForEachKey(files::kSectOffice, row.id,
                      [&](const std::string& player, const std::string& office) {
                        if (office == sect_words::kViceLeader) row.deputies.push_back(player);
                      });
  }
  return sects;
}

std::vector<ReviewRow> Reviews(admin::FolderReader& reader, std::string_view section) {
  std::vector<ReviewRow> rows;
  for (const std::string& item :
       Split(reader.Value(files::kSectReview, section, files::kRequestListKey))) {
    // Splits at the first colon only, so the text may contain more: "12:a:b" gives sect "12" and
    // text "a:b". An item without a colon is skipped.
    const size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    rows.push_back({item.substr(0, colon), item.substr(colon + 1)});
  }
  return rows;
}

}  // namespace

// Has to stay in step with the reads in ReadWorld and its helpers: a file read there but not named
// here would be absent from a snapshot built from this list.
std::vector<std::string> WorldFiles() {
  std::vector<std::string> names;
  for (const std::string_view file :
       {files::kIds, files::kCultivation, files::kStones, files::kRealm, files::kPracticeCooldown,
        files::kMaster, files::kSectInfo, files::kSectMembers, files::kSectOffice,
        files::kSectConfig, files::kSectReview}) {
    names.emplace_back(file);
  }
  return names;
}

// Leaves `overtaken` at false, since nothing here can tell whether a file changed during the
// reading.
WorldFigures ReadWorld(admin::FolderReader& reader, int64_t now) {
  WorldFigures world;
  world.playerCounter = reader.Value(files::kIds, files::kCounterSection, files::kCounterKey);
  const int32_t count = ParseInt32(world.playerCounter);
  world.master = reader.Value(files::kMaster, files::kMasterSection, files::kMasterKey);
  reader.ForEachKey(files::kIds, files::kIdSection,
                    [&](const std::string& openId, const std::string& playerId) {
                      // With no master stored, an entry with an empty identifier must not match.
                      // Should several entries match, the last one wins.
                      if (!world.master.empty() && openId == world.master) {
                        world.masterPlayerId = playerId;
                      }
                      world.players.push_back({openId, playerId});
                    });
  world.registeredIds = static_cast<int64_t>(world.players.size());
  world.sectCounter =
      reader.Value(files::kSectInfo, files::kSectCountSection, files::kSectCountKey);
  world.realms = RealmBars(reader, count);
  world.activity = ActivityBars(reader, count, now);
  world.cultivationTop = TopRanked(
      count, WalkOf(reader, files::kCultivation, files::kCultivationSection), kRankedPlaces);
  world.stonesTop =
      TopRanked(count, WalkOf(reader, files::kStones, files::kStonesSection), kRankedPlaces);
  world.sects = Sects(reader);
  world.nameReviews = Reviews(reader, files::kNameReviewSection);
  world.descriptionReviews = Reviews(reader, files::kDescriptionReviewSection);
  return world;
}

}  // namespace yx::web
