// Names of the eleven sect files in 修仙宗门, their sections and keys, and the fixed words stored
// in them. The cultivation cards read 玩家宗门.ini and 宗门信息.ini by these same names.
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kSectFolder = "修仙宗门";

// [是否有宗门] PlayerId = "真" while a member; [玩家宗门] PlayerId = SectId.
inline constexpr std::string_view kPlayerSect = "修仙宗门/玩家宗门.ini";
inline constexpr std::string_view kHasSectSection = "是否有宗门";
inline constexpr std::string_view kPlayerSectSection = "玩家宗门";

// [宗门数] 当前宗门数; [SectId] the sect record.
inline constexpr std::string_view kSectInfo = "修仙宗门/宗门信息.ini";
inline constexpr std::string_view kSectCountSection = "宗门数";
inline constexpr std::string_view kSectCountKey = "当前宗门数";
inline constexpr std::string_view kSectIdKey = "宗门ID";
inline constexpr std::string_view kSectNameKey = "宗门名称";
inline constexpr std::string_view kSectDescriptionKey = "宗门简介";
inline constexpr std::string_view kSectExpKey = "宗门经验";
inline constexpr std::string_view kSectLevelKey = "宗门等级";
inline constexpr std::string_view kSectSizeKey = "宗门人数";
inline constexpr std::string_view kSectLeaderKey = "宗主ID";

// [SectId] PlayerId = contribution.
inline constexpr std::string_view kSectContribution = "修仙宗门/宗门贡献.ini";
// [SectId] PlayerId = office.
inline constexpr std::string_view kSectOffice = "修仙宗门/宗门职位.ini";
// [SectId] 申请列表 = pipe list of applicants.
inline constexpr std::string_view kSectApplicants = "修仙宗门/宗门审核.ini";
inline constexpr std::string_view kRequestListKey = "申请列表";
// [申请中] PlayerId = "真" while pending; [申请中宗门] PlayerId = SectId applied to.
inline constexpr std::string_view kSectApplication = "修仙宗门/宗门申请.ini";
inline constexpr std::string_view kApplyingSection = "申请中";
inline constexpr std::string_view kApplyingSectSection = "申请中宗门";
// [SectId] 宗门无需审核 = "是"/"否", 是否有副宗 = "真"/"假".
inline constexpr std::string_view kSectConfig = "修仙宗门/宗门配置.ini";
inline constexpr std::string_view kNoReviewKey = "宗门无需审核";
inline constexpr std::string_view kHasViceKey = "是否有副宗";
// [SectId] 宗门成员 = pipe list of members, founder first.
inline constexpr std::string_view kSectMembers = "修仙宗门/宗门成员.ini";
inline constexpr std::string_view kMemberListKey = "宗门成员";
// [DayKey] PlayerId = "真".
inline constexpr std::string_view kSectSignIn = "修仙宗门/宗门签到.ini";
// [前往宗门洞府CD] PlayerId = Unix seconds of the last cave practice.
inline constexpr std::string_view kSectCaveCooldown = "修仙宗门/前往宗门洞府CD.ini";
inline constexpr std::string_view kSectCaveCooldownSection = "前往宗门洞府CD";
// [宗门名称] / [宗门简介] 申请列表 = review lists "|SectId:text|"; [SectId] states and day stamp.
inline constexpr std::string_view kSectReview = "修仙宗门/宗门各项审核.ini";
inline constexpr std::string_view kNameReviewSection = "宗门名称";
inline constexpr std::string_view kDescriptionReviewSection = "宗门简介";
inline constexpr std::string_view kNameStateKey = "宗门名称";
inline constexpr std::string_view kDescriptionStateKey = "宗门简介";
inline constexpr std::string_view kRequestDayKey = "宗门名称时间";

}  // namespace yx::files

namespace yx::sect_words {

inline constexpr std::string_view kLeader = "宗主";
inline constexpr std::string_view kViceLeader = "副宗主";
inline constexpr std::string_view kMember = "成员";
inline constexpr std::string_view kNoReview = "是";
inline constexpr std::string_view kReview = "否";
inline constexpr std::string_view kPending = "审核中";
inline constexpr std::string_view kApproved = "已审核";
inline constexpr std::string_view kDefaultName = "修仙宗门";
inline constexpr std::string_view kDefaultDescription = "暂无简介";

}  // namespace yx::sect_words
