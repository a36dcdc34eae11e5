// The names of the data files, written out: operators' existing data folders hold files by
// these names, and a renamed constant would silently start a fresh, empty file beside them.
#include <gtest/gtest.h>

#include <string_view>

#include "world/backpack.h"
#include "world/player_files.h"
#include "world/sect_files.h"

namespace yx {
namespace {

TEST(DataFileNames, AreTheNamesExistingFoldersHold) {
  const struct {
    std::string_view used;
    std::string_view expected;
  } cases[] = {
      {files::kPlayerSect, "修仙宗门/玩家宗门.ini"},
      {files::kSectInfo, "修仙宗门/宗门信息.ini"},
      {files::kSectContribution, "修仙宗门/宗门贡献.ini"},
      {files::kSectOffice, "修仙宗门/宗门职位.ini"},
      {files::kSectApplicants, "修仙宗门/宗门审核.ini"},
      {files::kSectApplication, "修仙宗门/宗门申请.ini"},
      {files::kSectConfig, "修仙宗门/宗门配置.ini"},
      {files::kSectMembers, "修仙宗门/宗门成员.ini"},
      {files::kSectSignIn, "修仙宗门/宗门签到.ini"},
      {files::kSectCaveCooldown, "修仙宗门/前往宗门洞府CD.ini"},
      {files::kSectReview, "修仙宗门/宗门各项审核.ini"},
      {files::kPathChoice, "突破选择.ini"},
      {files::kAscensionChoice, "渡劫选择.ini"},
      {files::kSeclusion, "闭关.ini"},
      {files::kSeclusionTime, "闭关时间.ini"},
      {files::kPracticeCooldown, "修炼CD.ini"},
      {files::kMiningCooldown, "开采CD.ini"},
      {files::kSignIn, "修仙签到.ini"},
      {files::kGender, "修仙性别.ini"},
      {backpack::kFile, "玩家背包.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.used, c.expected);
}

}  // namespace
}  // namespace yx
