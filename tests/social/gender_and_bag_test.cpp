/*
 * Checks the choice of gender and the display of the bag through their replies and the stored
 * entries. A gender can be set once per player, so a refused choice must leave both the value and
 * its flag unwritten. The bag is checked by changing item counts in the store and showing it
 * again.
 */
#include "social/gender_and_bag.h"

#include <gtest/gtest.h>

#include <string>

#include "social/social_fixture.h"
#include "world/backpack.h"
#include "world/player_files.h"

namespace yx {
namespace {

constexpr const char* kAlreadySet = "────────────\r\n┃你已经设置过性别了\r\n────────────";
constexpr const char* kBagHeader = "━━━━━━━━━━━━━━\r\n┃我的背包\r\n━━━━━━━━━━━━━━";

class GenderAndBagTest : public test::SocialTest {
 protected:
  std::string ChooseGender(const std::string& id, const std::string& argument) {
    return Run([&](Store& s) { return SetGender(s, id, "", argument); });
  }
  std::string Bag(const char* id) {
    return Run([&](Store& s) { return ShowBag(s, id, ""); });
  }
};

TEST_F(GenderAndBagTest, GenderFromTheFirstCharacterOnlyOnce) {
  struct Case {
    const char* argument;
    const char* reply;
    const char* stored;  // "" when nothing may be written
  };
  int id = 0;
  // Every case uses a new player, ids 1 to 5, because a gender once set would block the next case.
  // 男生 is accepted and stored as 男, since the first character decides.
  for (const Case& c : {Case{"", "────────────\r\n┃性别不能为空\r\n────────────", ""},
                        Case{"female", "────────────\r\n┃请设置正确的性别\r\n────────────", ""},
                        Case{"男", "────────────\r\n┃设置成功 男\r\n────────────", "男"},
                        Case{"男生", "────────────\r\n┃设置成功 男\r\n────────────", "男"},
                        Case{"女", "────────────\r\n┃设置成功 女\r\n────────────", "女"}}) {
    const std::string player = std::to_string(++id);
    EXPECT_EQ(ChooseGender(player, c.argument), c.reply) << c.argument;
    EXPECT_EQ(Get(files::kGender, "修仙性别", player), c.stored) << c.argument;
    EXPECT_EQ(Get(files::kGender, "已设置", player), *c.stored ? "真" : "") << c.argument;
  }
  EXPECT_EQ(ChooseGender("2", "男"),
            "────────────\r\n┃设置成功 男\r\n────────────");  // after a refusal
  EXPECT_EQ(ChooseGender("3", "女"), kAlreadySet);
  // Even an empty argument gets the already-set reply, so that check comes before the argument is
  // looked at.
  EXPECT_EQ(ChooseGender("3", ""), kAlreadySet);
  EXPECT_EQ(Get(files::kGender, "修仙性别", "3"), "男");
}

TEST_F(GenderAndBagTest, BagShowsEveryNonZeroItemButTheLuckyCoins) {
  EXPECT_EQ(Bag("1"), kBagHeader);
  // Coins alone leave the bag looking empty: they are held in the same file but not listed.
  Set(backpack::kFile, "1", backpack::kLuckyCoin, "500");
  EXPECT_EQ(Bag("1"), kBagHeader);

  Set(backpack::kFile, "1", backpack::kBouquet, "3");
  // An entry with count 0 is skipped like a missing one, so the crystal ball does not appear
  // below.
  Set(backpack::kFile, "1", backpack::kCrystalBall, "0");
  Set(backpack::kFile, "1", backpack::kRabbit, "2");
  Set(backpack::kFile, "1", backpack::kRenameCard, "1");
  EXPECT_EQ(Bag("1"), std::string(kBagHeader) +
                          "\r\n『一束鲜花』 数量：3\r\n┃提示：待更新\r\n──────────────"
                          "\r\n『星月兔兔』 数量：2\r\n┃提示：待更新\r\n──────────────"
                          "\r\n『改名卡』 数量：1\r\n┃提示：待更新\r\n──────────────");
}

}  // namespace
}  // namespace yx
