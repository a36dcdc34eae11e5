/*
 * Follows a sect's name or description from the request to the master's approval. A request stores
 * the day and a pending state under the sect and appends "sect:text" to a "|"-separated list for
 * its kind; approval copies the text into the sect's info and takes the entry off the list. The
 * tests cover who may ask, which texts are accepted, the limit of one request a day and who may
 * approve.
 */
#include "sect/sect_review.h"

#include "sect/sect_fixture.h"

namespace yx::test {
namespace {

constexpr std::string_view kRequested =
    "──────────────\r\n┃申请成功\r\n┃请等待审核\r\n──────────────";
constexpr std::string_view kNotChinese = "─────────────\r\n┃宗门名称只能是汉字\r\n─────────────";
constexpr std::string_view kTooLong = "─────────────\r\n┃宗门名称长度不能超过6字\r\n─────────────";
constexpr std::string_view kTomorrow = "─────────────\r\n┃请明天再来\r\n─────────────";
constexpr std::string_view kForbidden =
    "─────────────\r\n┃宗门简介含有不允许的字符\r\n─────────────";
constexpr std::string_view kNotMaster = "你没有权限";
constexpr char kMaster[] = "99";

// Sect 1: leader 1, vice leader 2, member 3. The master is player 99.
class ReviewTest : public SectTest {
 protected:
  void SetUp() override {
    Found("1");
    Enrol("1", "2");
    Enrol("1", "3");
    Set(files::kSectOffice, "1", "2", "副宗主");
  }
  std::string Name(const std::string& player, const std::string& name) {
    return Run([&](Store& s) { return RequestSectName(s, player, kMaster, name); });
  }
  std::string Description(const std::string& player, const std::string& text) {
    return Run([&](Store& s) { return RequestSectDescription(s, player, kMaster, text); });
  }
  // Moves the fixture's clock by a full day, so the stored date goes from 2024-10-7 to 2024-10-8
  // and the daily limit is lifted.
  void NextDay() { clock_->AdvanceSeconds(24 * 3600); }
  std::string NameList() { return Get(files::kSectReview, "宗门名称", files::kRequestListKey); }
};

// Six characters pass and seven do not, counted as characters and not bytes. The last case breaks
// both rules and gets the reply about Chinese characters, so that check comes before the length.
// Full-width punctuation is refused like letters and digits.
TEST_F(ReviewTest, NameRules) {
  struct Case {
    const char* name;
    std::string_view reply;
  };
  const std::string before = Snapshot();
  for (const Case& c :
       {Case{"", kNotChinese}, Case{"青云a", kNotChinese}, Case{"青云1", kNotChinese},
        Case{"青云！", kNotChinese}, Case{"青云宗\t", kNotChinese},
        Case{"一二三四五六七", kTooLong}, Case{"一二三四五六七a", kNotChinese}}) {
    EXPECT_EQ(Name("1", c.name), c.reply) << c.name;
  }
  EXPECT_EQ(Name("3", "青云"), "────────────\r\n┃你的权限不足\r\n────────────");
  EXPECT_EQ(Name("9", "青云"), "────────────\r\n┃你还没进宗门呢\r\n────────────");
  EXPECT_EQ(Snapshot(), before);

  EXPECT_EQ(Name("2", "一二三四五六"), kRequested);
  // The first request creates both lists, with the unused one as a bare "|". The date has no
  // leading zeros.
  EXPECT_EQ(FileText(files::kSectReview),
            "[宗门名称]\r\n申请列表=|1:一二三四五六|\r\n[宗门简介]\r\n申请列表=|\r\n"
            "[1]\r\n宗门名称时间=2024-10-7\r\n宗门名称=审核中\r\n");
}

TEST_F(ReviewTest, OneRequestPerDayOfEitherKind) {
  ASSERT_EQ(Name("1", "青云"), kRequested);
  const std::string before = Snapshot();
  EXPECT_EQ(Description("1", "剑修之地"), kTomorrow);
  // The limit belongs to the sect: the leader's request also blocks the vice leader for that day.
  EXPECT_EQ(Name("2", "紫霄"), kTomorrow);
  EXPECT_EQ(Snapshot(), before);

  NextDay();
  // A new day does not help while the earlier name is still pending. Neither this refusal nor the
  // empty description uses up the day, so the valid description after them is accepted.
  EXPECT_EQ(Name("1", "紫霄"), "────────────\r\n┃宗门名称还在审核中\r\n────────────");
  EXPECT_EQ(Description("1", ""), "─────────────\r\n┃宗门简介不能为空\r\n─────────────");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Description("1", "剑修之地"), kRequested);
  EXPECT_EQ(Get(files::kSectReview, "1", files::kRequestDayKey), "2024-10-8");
  NextDay();
  EXPECT_EQ(Description("1", "别的"), "────────────\r\n┃宗门简介还在审核中\r\n────────────");
}

// "|" separates the entries of the list and ":" the sect from its text, so either one in a
// description would break the list apart. A line break could add a false line to the replies that
// show the text. The full-width forms are other characters and pass.
TEST_F(ReviewTest, DescriptionsWithSeparatorsOrControlsAreRefused) {
  const std::string before = Snapshot();
  for (const char* text : {"a|b", "一:二", "第一行\r\n┃宗门ID：9", "tab\there", "\n", "x\x1f"}) {
    EXPECT_EQ(Description("1", text), kForbidden) << text;
  }
  EXPECT_EQ(Snapshot(), before);
  // DEL splits neither a line nor the list: stored as typed.
  EXPECT_EQ(Description("1", "全角：冒号与｜竖线\x7F可以"), kRequested);
  EXPECT_EQ(Get(files::kSectReview, "宗门简介", files::kRequestListKey),
            "|1:全角：冒号与｜竖线\x7F可以|");
}

TEST_F(ReviewTest, MasterListsAndApproves) {
  Set(files::kSectReview, "宗门名称", files::kRequestListKey, "|1:青云|2:紫霄|");
  Set(files::kSectReview, "1", files::kNameStateKey, "审核中");
  Set(files::kSectReview, "2", files::kNameStateKey, "审核中");
  Found("5");
  EXPECT_EQ(Run([](Store& s) { return ListPendingSectNames(s, kMaster, kMaster); }),
            "───────────────\r\n┃宗门名称审核列表───────────────"
            "\r\n●宗门ID：1\r\n┃审核名称：青云\r\n───────────────"
            "\r\n●宗门ID：2\r\n┃审核名称：紫霄\r\n───────────────");
  // Sect 2 is approved before sect 1, so removal has to find the entry by its sect number rather
  // than take the first one.
  EXPECT_EQ(Run([](Store& s) { return ApproveSectName(s, kMaster, "2", kMaster); }),
            "────────────\r\n┃宗门名称审核通过\r\n────────────");
  EXPECT_EQ(Get(files::kSectInfo, "2", files::kSectNameKey), "紫霄");
  EXPECT_EQ(Get(files::kSectInfo, "1", files::kSectNameKey), "修仙宗门");
  EXPECT_EQ(Get(files::kSectReview, "2", files::kNameStateKey), "已审核");
  EXPECT_EQ(NameList(), "|1:青云|");

  const std::string before = Snapshot();
  // An approved sect, an empty number and a sect that does not exist get the same reply: what
  // counts is whether an entry is in the list.
  for (const char* sect : {"2", "", "7"}) {
    EXPECT_EQ(Run([&](Store& s) { return ApproveSectName(s, kMaster, sect, kMaster); }),
              "───────────\r\n┃该宗门没有名称待审核\r\n───────────")
        << sect;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ReviewTest, DescriptionRoundTrip) {
  ASSERT_EQ(Description("2", "剑修之地"), kRequested);
  EXPECT_EQ(Run([](Store& s) { return ListPendingSectDescriptions(s, kMaster, kMaster); }),
            "───────────────\r\n┃宗门简介审核列表───────────────"
            "\r\n●宗门ID：1\r\n┃审核简介：剑修之地\r\n───────────────");
  EXPECT_EQ(Run([](Store& s) { return ApproveSectDescription(s, kMaster, "1", kMaster); }),
            "────────────\r\n┃宗门简介审核通过\r\n────────────");
  EXPECT_EQ(Get(files::kSectInfo, "1", files::kSectDescriptionKey), "剑修之地");
  EXPECT_EQ(Get(files::kSectReview, "宗门简介", files::kRequestListKey), "|");
  // With the list back to "|", the view is the header alone, and a second approval finds nothing
  // to approve.
  EXPECT_EQ(Run([](Store& s) { return ListPendingSectDescriptions(s, kMaster, kMaster); }),
            "───────────────\r\n┃宗门简介审核列表───────────────");
  EXPECT_EQ(Run([](Store& s) { return ApproveSectDescription(s, kMaster, "1", kMaster); }),
            "───────────\r\n┃该宗门没有简介待审核\r\n───────────");
}

TEST_F(ReviewTest, OnlyTheMasterReviews) {
  // A real request is pending, so a command that let the wrong sender through would have something
  // to show or approve.
  ASSERT_EQ(Name("1", "青云"), kRequested);
  const std::string before = Snapshot();
  // Nobody is the master while the master is not configured, not even an empty sender.
  struct Case {
    const char* sender;
    const char* master;
  };
  // In the last pair sender and master are equal as text. Comparing the two is therefore not
  // enough; an empty master has to be refused by itself.
  const Case cases[] = {{"1", kMaster}, {"", kMaster}, {"1", ""}, {"", ""}};
  // Plain names, not structured bindings: the lambdas below capture them.
  for (const Case& c : cases) {
    const char* sender = c.sender;
    const char* master = c.master;
    SCOPED_TRACE(std::string(sender) + " / " + master);
    EXPECT_EQ(Run([&](Store& s) { return ListPendingSectNames(s, sender, master); }), kNotMaster);
    EXPECT_EQ(Run([&](Store& s) { return ListPendingSectDescriptions(s, sender, master); }),
              kNotMaster);
    EXPECT_EQ(Run([&](Store& s) { return ApproveSectName(s, sender, "1", master); }), kNotMaster);
    EXPECT_EQ(Run([&](Store& s) { return ApproveSectDescription(s, sender, "1", master); }),
              kNotMaster);
  }
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace yx::test
