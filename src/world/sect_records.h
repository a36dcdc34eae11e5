// A sect's record and a player's sect, as every family reads them, the level table and the member
// cap. A sect exists as its record in 宗门信息.ini; membership and offices live in 玩家宗门.ini and
// 宗门职位.ini. Plain functions over an open Store; they never write unless their name says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// Views print the member count against this cap; joins and approvals test it (approval
// lets a sect reach one more).
inline constexpr int32_t kSectMemberCap = 30;
inline constexpr int32_t kTopSectLevel = 10;

// 玩家宗门.ini [是否有宗门] of the player is "真".
bool IsSectMember(Store& store, std::string_view player);
// 玩家宗门.ini [玩家宗门] of the player: his SectId, empty when none.
std::string SectOf(Store& store, std::string_view player);
// 宗门职位.ini [sect] player: "宗主", "副宗主", "成员" or empty.
std::string OfficeOf(Store& store, std::string_view sect, std::string_view player);
// The player holds "宗主" or "副宗主" in the sect.
bool IsSectManager(Store& store, std::string_view sect, std::string_view player);

// The text is one item of the pipe list: not empty, without a "|" of its own (which would
// span two items, "5|6" in "|5|6|"), and listed.
bool IsListed(std::string_view list, std::string_view item);

// The player belongs to the sect: SectOf is the sect and the text is listed in its member
// list as typed. The INI names ignore blanks and line breaks around a number ("1\n" reads
// player 1's entries), so a target typed that way must not pass for the member; it names
// nobody.
bool IsMemberOf(Store& store, std::string_view sect, std::string_view player);

// The text names a founded sect: it is not empty and its record's 宗门ID equals it, so "03"
// never names sect 3.
bool SectExists(Store& store, std::string_view sect);
// The highest SectId in use: the highest number whose section in 宗门信息.ini holds a 宗门ID
// (0 when none), as the file was when last read from disk. Only founding writes a 宗门ID, and
// it raises 当前宗门数 to it, so no number above this one and the count is in use.
int64_t HighestSectInUse(Store& store);
// A value of the sect's record in 宗门信息.ini, as stored.
std::string SectInfo(Store& store, std::string_view sect, std::string_view key);
// 宗门等级 of the sect as a 32-bit number.
int32_t SectLevel(Store& store, std::string_view sect);

// Total sect experience needed to rise from `level` to the next; none at the top level (and
// above it). A level below 1, which play never stores, counts as level 1.
std::optional<int64_t> SectLevelExp(int32_t level);

}  // namespace yx
