// The command table. Every message is normalised (spaces removed), then matched against these
// rows from the top; the first match runs its action and nothing else happens for the message.
// A text that matches no row gets no reply (its sender has been registered all the same).
//
// One row per command, in the game's own numbering (the trailing comment), one line each:
//
//   {{"菜单"}, Match::kExact, [](CommandCall& c) { c.Reply(kMenuText); }},  // 51
//
//   words   one or two CommandWords, compared byte for byte with the normalised text, in
//           order (so a word that begins with the other comes first); the second is the "/"
//           form or another name of the command.
//   match   Match::kExact: the text equals a word. Match::kPrefix: the text begins with the
//           word, and c.a is everything after it (possibly "").
//   action  a lambda without captures. It receives a CommandCall (routing/command_call.h):
//           c.store (the open Store), c.p (the sender's PlayerId), c.m (the master's PlayerId,
//           "" while there is none), c.a (the argument), c.NamedPlayer() (the argument as the
//           PlayerId it names, which every command whose argument names a player passes on
//           instead of c.a), c.word (the matched word), and c.Reply(text), which frames the
//           text for the chat (a group puts "\r\n" in front) and sends it after the command's
//           writes have been saved. Call c.Reply once per message the command sends, with the
//           handler's result even when it is empty.
//
// Handlers are called as std::string Name(Store& store, <inputs>), the inputs in the order the
// command lists them, texts as const std::string&, counts int32_t, amounts int64_t:
//   LookupPlayer(c.store, c.p, c.NamedPlayer(), c.m)    DonateToSect(c.store, c.p, c.m, c.a)
//   DrawTreasure(c.store, c.p, c.m, 10)         ReportCensus(c.store)
// Commands that send more than one message or split their argument use the blocks of
// routing/command_blocks.h: BreakthroughBlock(c, Breakthrough), OneKeyBreakthroughBlock(c,
// OneKeyBreakthrough), CreateSectBlock(c, CreateSect), DuelBlock(c, CheckDuel, AnnounceDuel,
// ResolveDuel), GrantBlock(c, GrantCultivation), GrantToAllBlock(c, GrantStonesToAll).
//
// To add a command: include its handler's header below, and insert its row between the rows
// whose numbers surround its own. No text may match two rows (the table's test checks this).
#include "routing/command_table.h"

#include "cultivation/breakthrough.h"
#include "cultivation/one_key_breakthrough.h"
#include "cultivation/path_choice.h"
#include "cultivation/practice_and_mining.h"
#include "cultivation/profile.h"
#include "cultivation/sign_in_and_seclusion.h"
#include "cultivation/tribulation.h"
#include "routing/command_blocks.h"
#include "routing/compensation.h"
#include "routing/router_texts.h"
#include "sect/sect_activities.h"
#include "sect/sect_creation.h"
#include "sect/sect_membership.h"
#include "sect/sect_offices.h"
#include "sect/sect_review.h"
#include "social/duels.h"
#include "social/friends.h"
#include "social/gender_and_bag.h"
#include "social/master_grants.h"
#include "social/rankings_and_census.h"
#include "social/treasure_draws.h"

namespace yx {

namespace {

// clang-format off
constexpr CommandRow kRows[] = {
    {{"修炼", "/修炼"}, Match::kExact, [](CommandCall& c) { c.Reply(Practice(c.store, c.p, c.m)); }},  // 1
    {{"开采", "/开采"}, Match::kExact, [](CommandCall& c) { c.Reply(Mine(c.store, c.p, c.m)); }},  // 2
    {{"修仙个人信息", "/修仙个人信息"}, Match::kExact, [](CommandCall& c) { c.Reply(ShowProfile(c.store, c.p, c.m)); }},  // 3
    {{"修仙签到", "/修仙签到"}, Match::kExact, [](CommandCall& c) { c.Reply(SignIn(c.store, c.p, c.m)); }},  // 4
    {{"开始闭关"}, Match::kExact, [](CommandCall& c) { c.Reply(AskSeclusion(c.store, c.p, c.m)); }},  // 5
    {{"结束闭关"}, Match::kExact, [](CommandCall& c) { c.Reply(AskEndSeclusion(c.store, c.p, c.m)); }},  // 6
    {{"确认开始闭关", "/确认开始闭关"}, Match::kExact, [](CommandCall& c) { c.Reply(StartSeclusion(c.store, c.p, c.m)); }},  // 7
    {{"确认结束闭关", "/确认结束闭关"}, Match::kExact, [](CommandCall& c) { c.Reply(EndSeclusion(c.store, c.p, c.m)); }},  // 8
    {{"突破", "/突破"}, Match::kExact, [](CommandCall& c) { BreakthroughBlock(c, Breakthrough); }},  // 9
    {{"选择无限练气", "无限练气"}, Match::kExact, [](CommandCall& c) { c.Reply(AskUnlimitedPath(c.store, c.p, c.m)); }},  // 10
    {{"选择正常练气", "正常练气"}, Match::kExact, [](CommandCall& c) { c.Reply(AskNormalPath(c.store, c.p, c.m)); }},  // 11
    {{"确认选择无限练气"}, Match::kExact, [](CommandCall& c) { c.Reply(ChooseUnlimitedPath(c.store, c.p, c.m)); }},  // 12
    {{"确认选择正常练气"}, Match::kExact, [](CommandCall& c) { c.Reply(ChooseNormalPath(c.store, c.p, c.m)); }},  // 13
    {{"查询修仙者", "查询ID"}, Match::kPrefix, [](CommandCall& c) { c.Reply(LookupPlayer(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 14
    {{"渡劫"}, Match::kExact, [](CommandCall& c) { c.Reply(Tribulation(c.store, c.p, c.m)); }},  // 15
    {{"选择羽化升仙"}, Match::kExact, [](CommandCall& c) { c.Reply(AskAscend(c.store, c.p, c.m)); }},  // 16
    {{"选择坠入魔道"}, Match::kExact, [](CommandCall& c) { c.Reply(AskFallToDemon(c.store, c.p, c.m)); }},  // 17
    {{"确认选择羽化升仙"}, Match::kExact, [](CommandCall& c) { c.Reply(ChooseAscend(c.store, c.p, c.m)); }},  // 18
    {{"确认选择坠入魔道"}, Match::kExact, [](CommandCall& c) { c.Reply(ChooseFallToDemon(c.store, c.p, c.m)); }},  // 19
    {{"一键突破"}, Match::kExact, [](CommandCall& c) { OneKeyBreakthroughBlock(c, OneKeyBreakthrough); }},  // 20
    {{"我的宗门"}, Match::kExact, [](CommandCall& c) { c.Reply(ShowMySect(c.store, c.p, c.m)); }},  // 21
    {{"查询宗门"}, Match::kPrefix, [](CommandCall& c) { c.Reply(QuerySect(c.store, c.p, c.a, c.m)); }},  // 22
    {{"创建宗门"}, Match::kExact, [](CommandCall& c) { CreateSectBlock(c, CreateSect); }},  // 23
    {{"加入宗门ID", "加入宗门"}, Match::kPrefix, [](CommandCall& c) { c.Reply(JoinSect(c.store, c.p, c.a, c.m)); }},  // 24
    {{"撤回加入宗门申请", "撤销加入宗门申请"}, Match::kExact, [](CommandCall& c) { c.Reply(WithdrawSectApplication(c.store, c.p, c.m)); }},  // 25
    {{"宗门审核"}, Match::kExact, [](CommandCall& c) { c.Reply(ListSectApplicants(c.store, c.p, c.m)); }},  // 26
    {{"同意宗门成员"}, Match::kPrefix, [](CommandCall& c) { c.Reply(ApproveSectApplicant(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 27
    {{"拒绝宗门成员"}, Match::kPrefix, [](CommandCall& c) { c.Reply(RejectSectApplicant(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 28
    {{"宗门签到"}, Match::kExact, [](CommandCall& c) { c.Reply(SectSignIn(c.store, c.p, c.m)); }},  // 29
    {{"前往宗门洞府"}, Match::kExact, [](CommandCall& c) { c.Reply(SectCavePractice(c.store, c.p, c.m)); }},  // 30
    {{"宗门升级"}, Match::kExact, [](CommandCall& c) { c.Reply(UpgradeSect(c.store, c.p, c.m)); }},  // 31
    {{"供奉宗门"}, Match::kPrefix, [](CommandCall& c) { c.Reply(DonateToSect(c.store, c.p, c.m, c.a)); }},  // 32
    {{"宗门管理"}, Match::kExact, [](CommandCall& c) { c.Reply(ShowSectManagement(c.store, c.p, c.m)); }},  // 33
    {{"设置宗门无需审核"}, Match::kExact, [](CommandCall& c) { c.Reply(SetSectNoReview(c.store, c.p, c.m)); }},  // 34
    {{"设置宗门需要审核"}, Match::kExact, [](CommandCall& c) { c.Reply(SetSectReview(c.store, c.p, c.m)); }},  // 35
    {{"宗门列表"}, Match::kExact, [](CommandCall& c) { c.Reply(ListSects(c.store, c.p, c.m)); }},  // 36
    {{"设置宗门名称"}, Match::kPrefix, [](CommandCall& c) { c.Reply(RequestSectName(c.store, c.p, c.m, c.a)); }},  // 37
    {{"设置宗门简介"}, Match::kPrefix, [](CommandCall& c) { c.Reply(RequestSectDescription(c.store, c.p, c.m, c.a)); }},  // 38
    {{"退出宗门"}, Match::kExact, [](CommandCall& c) { c.Reply(AskLeaveSect(c.store, c.p, c.m)); }},  // 39
    {{"确认退出宗门"}, Match::kExact, [](CommandCall& c) { c.Reply(ConfirmLeaveSect(c.store, c.p, c.m)); }},  // 40
    {{"踢出宗门成员"}, Match::kPrefix, [](CommandCall& c) { c.Reply(KickSectMember(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 41
    {{"设置副宗"}, Match::kPrefix, [](CommandCall& c) { c.Reply(AppointViceLeader(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 42
    {{"取消副宗"}, Match::kPrefix, [](CommandCall& c) { c.Reply(CancelViceLeader(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 43
    {{"转让宗门"}, Match::kPrefix, [](CommandCall& c) { c.Reply(TransferSect(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 44
    {{"宗门成员列表", "宗门成员"}, Match::kExact, [](CommandCall& c) { c.Reply(ListSectMembers(c.store, c.p, c.m)); }},  // 45
    {{"藏宝阁单抽"}, Match::kExact, [](CommandCall& c) { c.Reply(DrawTreasure(c.store, c.p, c.m, 1)); }},  // 46
    {{"藏宝阁十连"}, Match::kExact, [](CommandCall& c) { c.Reply(DrawTreasure(c.store, c.p, c.m, 10)); }},  // 47
    {{"藏宝阁百连"}, Match::kExact, [](CommandCall& c) { c.Reply(DrawTreasure(c.store, c.p, c.m, 100)); }},  // 48
    {{"切磋"}, Match::kPrefix, [](CommandCall& c) { DuelBlock(c, CheckDuel, AnnounceDuel, ResolveDuel); }},  // 49
    {{"修仙者人数", "查看修仙者人数"}, Match::kExact, [](CommandCall& c) { c.Reply(ReportCensus(c.store)); }},  // 50
    {{"菜单"}, Match::kExact, [](CommandCall& c) { c.Reply(kMenuText); }},  // 51
    {{"排行榜"}, Match::kExact, [](CommandCall& c) { c.Reply(kRankingMenuText); }},  // 52
    {{"设置性别"}, Match::kPrefix, [](CommandCall& c) { c.Reply(SetGender(c.store, c.p, c.m, c.a)); }},  // 53
    {{"修为榜"}, Match::kExact, [](CommandCall& c) { c.Reply(RankCultivation(c.store)); }},  // 54
    {{"灵石榜"}, Match::kExact, [](CommandCall& c) { c.Reply(RankSpiritStones(c.store)); }},  // 55
    {{"我的背包"}, Match::kExact, [](CommandCall& c) { c.Reply(ShowBag(c.store, c.p, c.m)); }},  // 56
    {{"我的好友"}, Match::kExact, [](CommandCall& c) { c.Reply(ListFriends(c.store, c.p, c.m)); }},  // 57
    {{"添加好友"}, Match::kPrefix, [](CommandCall& c) { c.Reply(ApplyFriend(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 58
    {{"好友申请", "好友申请列表"}, Match::kExact, [](CommandCall& c) { c.Reply(ListFriendApplications(c.store, c.p, c.m)); }},  // 59
    {{"同意好友"}, Match::kPrefix, [](CommandCall& c) { c.Reply(ApproveFriend(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 60
    {{"拒绝好友"}, Match::kPrefix, [](CommandCall& c) { c.Reply(RejectFriend(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 61
    {{"删除好友"}, Match::kPrefix, [](CommandCall& c) { c.Reply(DeleteFriend(c.store, c.p, c.NamedPlayer(), c.m)); }},  // 62
    {{"赐修为"}, Match::kPrefix, [](CommandCall& c) { GrantBlock(c, GrantCultivation); }},  // 63
    {{"赐灵石"}, Match::kPrefix, [](CommandCall& c) { GrantBlock(c, GrantSpiritStones); }},  // 64
    {{"同舟共济"}, Match::kPrefix, [](CommandCall& c) { GrantToAllBlock(c, GrantStonesToAll); }},  // 65
    {{"宗门名称审核"}, Match::kExact, [](CommandCall& c) { c.Reply(ListPendingSectNames(c.store, c.p, c.m)); }},  // 66
    {{"宗门简介审核"}, Match::kExact, [](CommandCall& c) { c.Reply(ListPendingSectDescriptions(c.store, c.p, c.m)); }},  // 67
    {{"宗门名称审核通过"}, Match::kPrefix, [](CommandCall& c) { c.Reply(ApproveSectName(c.store, c.p, c.a, c.m)); }},  // 68
    {{"宗门简介审核通过"}, Match::kPrefix, [](CommandCall& c) { c.Reply(ApproveSectDescription(c.store, c.p, c.a, c.m)); }},  // 69
    {{"修仙公告"}, Match::kExact, [](CommandCall& c) { c.Reply(kAnnouncementText); }},  // 70
    {{"修仙菜单"}, Match::kExact, [](CommandCall& c) { c.Reply(kPlayerMenuText); }},  // 71
    {{"宗门菜单"}, Match::kExact, [](CommandCall& c) { c.Reply(kSectMenuText); }},  // 72
    {{"领取补偿"}, Match::kExact, [](CommandCall& c) { ClaimCompensation(c); }},  // 73
};
// clang-format on

}  // namespace

std::span<const CommandRow> CommandTable() { return kRows; }

}  // namespace yx
