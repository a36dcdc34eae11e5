// The group and one-to-one routers: framing, matching of the normalised text, registration of
// every sender, the compensation claim, and what happens when a command cannot be saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "routing/expected_replies.h"
#include "routing/router_fixture.h"
#include "world/compensation_files.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace yx {
namespace {

using test::ClaimSuccess;
using test::DirectCall;
using test::GroupCall;
using test::HostCall;
using test::kAlreadyClaimedText;
using test::kSaveFailedText;

// The bare menu text, as a one-to-one reply carries it. Group expectations put "\r\n" in front of
// it.
const std::string kMenu = "─────────\r\n┃修仙菜单\r\n┃宗门菜单\r\n─────────";

// Each test sends messages through the two routers, takes the recorded host calls with
// host_.Take(), and reads the saved values back with Get. Both routers get the same ctx_, so a
// test can follow one player from a group into a one-to-one chat.
class MessageRouter : public test::RouterFixture {
 protected:
  // The folder the plug-in's Enable creates for the claim record.
  MessageRouter() { dir_.MakeDirectory("修仙补偿"); }

  // The message id comes last here so that it can default to "m1"; the router itself takes it
  // before the text.
  void Group(const std::string& user, const std::string& text, const std::string& id = "m1") {
    RouteGroupMessage(ctx_, "g1", user, id, text);
  }
  void Direct(const std::string& user, const std::string& text, const std::string& id = "m1") {
    RouteDirectMessage(ctx_, user, id, text);
  }
};

TEST_F(MessageRouter, RouterTextsAreFramedInGroupsAndBareOneToOne) {
  const struct {
    std::string_view word;
    std::string_view text;
  } cases[] = {
      {"菜单", kMenu},
      {"排行榜", test::kRankingMenu},
      {"修仙公告", test::kAnnouncement},
      {"修仙菜单", test::kPlayerMenu},
      {"宗门菜单", test::kSectMenu},
  };
  for (const auto& c : cases) {
    const std::string word(c.word);
    // The two sends use different ids, so the checks also show that a reply carries the id of the
    // message it answers.
    Group("u1", word, "m7");
    EXPECT_EQ(host_.Take(),
              std::vector<HostCall>{GroupCall("g1", "\r\n" + std::string(c.text), "m7")})
        << word;
    Direct("u1", word, "m8");
    EXPECT_EQ(host_.Take(), std::vector<HostCall>{DirectCall("u1", std::string(c.text), "m8")})
        << word;
  }
}

TEST_F(MessageRouter, SpacesAnywhereAreRemovedBeforeMatching) {
  // The cases mix ordinary spaces with the full-width one (U+3000), inside the word and around it.
  for (std::string text : {"菜 单", "菜　单", " 菜单 ", "菜 　 单"}) {
    Group("u1", text);
    EXPECT_EQ(host_.Take(), std::vector<HostCall>{GroupCall("g1", "\r\n" + kMenu, "m1")}) << text;
  }
}

TEST_F(MessageRouter, TextsMatchingNoCommandGetNoReply) {
  // Tabs and line breaks are not removed as spaces are, and the whole text must match: a leading
  // slash or the menu word written twice finds no command.
  for (std::string text : {"菜\t单", "菜\r\n单", "/菜单", "菜单菜单", "你好", ""}) {
    Group("u1", text);
    Direct("u1", text);
    EXPECT_TRUE(host_.Take().empty()) << text;
  }
}

TEST_F(MessageRouter, EverySenderIsRegisteredByItsFirstMessage) {
  Group("u1", "你好");
  EXPECT_EQ(Get(files::kIds, files::kIdSection, "u1"), "1");
  EXPECT_EQ(Get(files::kIds, files::kCounterSection, files::kCounterKey), "1");
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "1"), "0");
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "1"), "0");

  Direct("u2", "菜单");
  Group("u1", "菜单");
  // "U1" finds the entry of "u1", so the counter below stays at 2 instead of reaching 3.
  Direct("U1", "菜单");  // identifiers match without regard to letter case
  EXPECT_EQ(Get(files::kIds, files::kIdSection, "u2"), "2");
  EXPECT_EQ(Get(files::kIds, files::kCounterSection, files::kCounterKey), "2");
}

TEST_F(MessageRouter, SendersTheRegistryCannotKeyAreIgnored) {
  // A sender's id becomes a key in an INI file, where "=" ends the key, "[" opens a section and a
  // line break ends the entry; an empty id leaves no key at all.
  for (std::string user : {"", "a=b", "[x", "x\r\ny"}) {
    Group(user, "菜单");
    Direct(user, "领取补偿");
    EXPECT_TRUE(host_.Take().empty()) << user;
  }
  EXPECT_FALSE(dir_.Exists(files::kIds));
  // The fixture's constructor made this folder, which is_empty needs: it throws when the path does
  // not exist.
  EXPECT_TRUE(std::filesystem::is_empty(test::Utf8Path(dir_.PathOf("修仙补偿"))));
}

TEST_F(MessageRouter, CompensationOnceAcrossChats) {
  Group("u1", "你好");
  {
    // The block ends the store's life, and with it the hold on the data folder's lock, before the
    // router needs the folder for the next message.
    Store store = data_.Open();
    store.Write(files::kCultivation, files::kCultivationSection, "1", "100");
    ASSERT_TRUE(store.Commit().ok);
  }
  Group("u1", "领取补偿", "m5");
  // A successful claim is sent with message id "0", not with the claim's own "m5"; the refusals
  // below do carry their own ids.
  EXPECT_EQ(host_.Take(), std::vector<HostCall>{GroupCall("g1", "\r\n" + ClaimSuccess("1"), "0")});
  // The gift is added to what the player has: 100 + 588888 = 588988. The stones started at 0, so
  // they show the bare gift of 888888.
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "1"), "588988");
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "1"), "888888");
  EXPECT_EQ(Get(files::kCompensation, "修仙补偿", "1"), "已领取");

  // The claim is recorded under the player's number, not the chat, so one made in the group is
  // refused here too.
  Direct("u1", "领取补偿", "m6");
  EXPECT_EQ(host_.Take(),
            std::vector<HostCall>{DirectCall("u1", std::string(kAlreadyClaimedText), "m6")});
  Group("u1", "领取补偿", "m7");
  EXPECT_EQ(host_.Take(), std::vector<HostCall>{
                              GroupCall("g1", "\r\n" + std::string(kAlreadyClaimedText), "m7")});
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "1"), "588988");
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "1"), "888888");
}

TEST_F(MessageRouter, CompensationOneToOneIsBare) {
  // This is the sender's first message, so registration and the claim both happen within it.
  Direct("u1", "领取补偿", "m5");
  EXPECT_EQ(host_.Take(), std::vector<HostCall>{DirectCall("u1", ClaimSuccess("1"), "0")});
}

TEST_F(MessageRouter, ACommandThatCannotBeSavedAnswersOnlyTheApology) {
  Group("u1", "你好");
  // Only the claim record's file refuses writes; the files holding the balances would accept them.
  // The player was registered beforehand, so only the claim is at stake.
  data_.SetWriteFault([](const std::string& file) { return file != files::kCompensation; });
  Group("u1", "领取补偿", "m3");
  std::vector<HostCall> calls = host_.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "log");
  // The log entry names the full path of the file that could not be written.
  EXPECT_NE(calls[0].text.find(data_.Open().PathOf(files::kCompensation)), std::string::npos)
      << calls[0].text;
  // The apology carries the claim's own id, unlike a success, which goes out with "0".
  EXPECT_EQ(calls[1], GroupCall("g1", "\r\n" + std::string(kSaveFailedText), "m3"));

  Direct("u1", "领取补偿", "m4");
  calls = host_.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], DirectCall("u1", std::string(kSaveFailedText), "m4"));

  // Nothing of the claim reached the files: the gift is still there to take.
  data_.SetWriteFault(nullptr);
  // Both balances are still 0 although their files accepted writes: one refused file keeps the
  // whole command from being saved.
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "1"), "0");
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "1"), "0");
  Group("u1", "领取补偿", "m5");
  EXPECT_EQ(host_.Take(), std::vector<HostCall>{GroupCall("g1", "\r\n" + ClaimSuccess("1"), "0")});
}

TEST_F(MessageRouter, ANonCommandThatCannotBeSavedIsOnlyLogged) {
  // With all writes refused, even the sender's registration cannot be saved.
  data_.SetWriteFault([](const std::string&) { return false; });
  Group("u1", "你好");
  const std::vector<HostCall> calls = host_.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "log");
  data_.SetWriteFault(nullptr);
  EXPECT_EQ(Get(files::kIds, files::kIdSection, "u1"), "");
}

// A host may call back into the plug-in from inside a send: the replies go out after the store
// lock is released, so the second message runs instead of waiting for the first.
class ReenteringSender final : public HostSender {
 public:
  void SendGroupText(const std::string& group, const std::string& text,
                     const std::string& messageId) override {
    recorded.SendGroupText(group, text, messageId);
    if (ctx && !reentered) {
      // Set before the nested call, so a group send made during that call could not start another.
      reentered = true;
      RouteDirectMessage(*ctx, "u2", "m9", "排行榜");
    }
  }
  void SendDirectText(const std::string& user, const std::string& text,
                      const std::string& messageId) override {
    recorded.SendDirectText(user, text, messageId);
  }
  void SendDirectMarkdown(const std::string&, const std::string&, const std::vector<std::string>&,
                          const std::string&) override {}
  void AnswerInteraction(const std::string&, int32_t) override {}
  void Log(const std::string&) override {}

  // Null until the test sets it, because the context needs the sender first; while it is null,
  // sends are only recorded.
  const RouteContext* ctx = nullptr;
  bool reentered = false;
  test::RecordingSender recorded;
};

TEST_F(MessageRouter, RepliesAreSentAfterTheLockIsReleased) {
  ReenteringSender host;
  const RouteContext ctx{data_, "", host};
  host.ctx = &ctx;
  RouteGroupMessage(ctx, "g1", "u1", "m1", "菜单");
  // The group reply comes first because the sender records it before routing the nested message.
  EXPECT_EQ(host.recorded.Take(),
            (std::vector<HostCall>{GroupCall("g1", "\r\n" + kMenu, "m1"),
                                   DirectCall("u2", std::string(test::kRankingMenu), "m9")}));
}

}  // namespace
}  // namespace yx
