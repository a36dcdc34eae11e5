/*
 * Answers questions about sects and their members by reading the sect INI files through an open
 * Store, and writes nothing. A player's own entry and the sect's member list are separate records,
 * and membership needs both to agree. A sect's existence rests on the 宗门ID inside its record
 * instead.
 */
#include "world/sect_records.h"

#include <algorithm>
#include <array>

#include "store/file_memo.h"
#include "store/value_rules.h"
#include "world/sect_files.h"

namespace yx {

namespace {

// Experience to rise from level 1, 2, ... 9.
constexpr std::array<int64_t, kTopSectLevel - 1> kLevelExp = {
    10000, 20000, 30000, 50000, 100000, 150000, 200000, 500000, 1000000};

}  // namespace

bool IsSectMember(Store& store, std::string_view player) {
  return IsTrue(store.Read(files::kPlayerSect, files::kHasSectSection, player));
}

std::string SectOf(Store& store, std::string_view player) {
  return store.Read(files::kPlayerSect, files::kPlayerSectSection, player);
}

std::string OfficeOf(Store& store, std::string_view sect, std::string_view player) {
  return store.Read(files::kSectOffice, sect, player);
}

bool IsSectManager(Store& store, std::string_view sect, std::string_view player) {
  const std::string office = OfficeOf(store, sect, player);
  return office == sect_words::kLeader || office == sect_words::kViceLeader;
}

// An item with a bar is turned away before the search, since it could match across two neighbours.
bool IsListed(std::string_view list, std::string_view item) {
  return !item.empty() && item.find('|') == std::string_view::npos &&
         pipe_list::Contains(list, item);
}

bool IsMemberOf(Store& store, std::string_view sect, std::string_view player) {
  return SectOf(store, player) == sect &&
         IsListed(store.Read(files::kSectMembers, sect, files::kMemberListKey), player);
}

bool SectExists(Store& store, std::string_view sect) {
  return !sect.empty() && SectInfo(store, sect, files::kSectIdKey) == sect;
}

int64_t HighestSectInUse(Store& store) {
  return RememberedForFile(store, files::kSectInfo, "highest SectId", [&store] {
    int64_t highest = 0;
    store.ForEachSection(files::kSectInfo, files::kSectIdKey,
                         [&](std::string_view section, std::optional<std::string_view> id) {
                           // A section counts when its name reads as a number and it holds a 宗门ID.
                           // With founded sections 1, 2 and 5 the result is 5, gaps included.
                           const std::optional<int32_t> number = IdNumber(section);
                           if (id && number) highest = std::max<int64_t>(highest, *number);
                         });
    return highest;
  });
}

std::string SectInfo(Store& store, std::string_view sect, std::string_view key) {
  return store.Read(files::kSectInfo, sect, key);
}

int32_t SectLevel(Store& store, std::string_view sect) {
  return store.ReadInt32(files::kSectInfo, sect, files::kSectLevelKey);
}

std::optional<int64_t> SectLevelExp(int32_t level) {
  if (level >= kTopSectLevel) return std::nullopt;
  // Level 3 reads index 2, which is 30000. Level 10 has already returned above, so the index stays
  // at most 8; level 0 and negative levels read index 0.
  return kLevelExp[level < 1 ? 0 : level - 1];
}

}  // namespace yx
