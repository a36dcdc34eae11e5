/*
 * Answers the sect commands that show a sect and those that change its review switch or its
 * offices, each returning the whole reply text. No state is held between calls: every command
 * finds the sender's sect or takes a sect number, then reads what it needs from the store. The
 * sect views are put together from SectHeading, SectCard and ExperienceText. The changing commands
 * run their checks first and write only after the last one has passed, so a refusal leaves the
 * store as it was. An office change touches more than one record, because the member's office word
 * is kept apart from the sect's own entries.
 */
#include "sect/sect_offices.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "sect/sect_replies.h"
#include "store/value_rules.h"
#include "world/player_state.h"
#include "world/sect_files.h"
#include "world/sect_records.h"

namespace yx {

namespace {

// The views show at most this many sects, those with the lowest numbers.
constexpr int32_t kListedSects = 30;

constexpr std::string_view kSectNotFound =
    "────────────\r\n┃没有找到该宗门\r\n┃请确认是否输入正确\r\n────────────\r\n┃例如：查询宗门 "
    "1\r\n────────────";
constexpr std::string_view kSetDone = "────────────\r\n┃设置成功\r\n────────────";
constexpr std::string_view kSectListHeader =
    "━━━━━━━━━━━━━\r\n┃宗门列表【最多显示30个】\r\n━━━━━━━━━━━━━";
// Answers a non-leader who tries to appoint or cancel a vice leader; TransferSect refuses the same
// case with kNoRight.
constexpr std::string_view kNotLeader =
    "────────────\r\n┃设置失败\r\n┃你的权限不足\r\n────────────";
constexpr std::string_view kHasVice =
    "────────────\r\n┃已经有副宗了哦\r\n┃若要换副宗，请先取消副宗\r\n┃指令：取消副宗 "
    "XXX\r\n────────────";
constexpr std::string_view kTargetNotInSect =
    "────────────\r\n┃设置失败\r\n┃该玩家不在你的宗门\r\n────────────";
constexpr std::string_view kAppointSelf =
    "─────────────\r\n┃设置失败\r\n┃不能给自己设置成副宗\r\n─────────────";
constexpr std::string_view kNoVice =
    "────────────\r\n┃还没有取消副宗\r\n┃指令：取消副宗 XXX\r\n────────────";
// Cancelling the leader himself would leave the sect without a leader for good.
constexpr std::string_view kCancelSelf =
    "─────────────\r\n┃设置失败\r\n┃不能取消自己的宗主\r\n─────────────";
// Same condition as kTargetNotInSect, but headed as a failed transfer instead of a failed setting.
constexpr std::string_view kTransferTargetNotInSect =
    "────────────\r\n┃转让失败\r\n┃该玩家不在你的宗门\r\n────────────";
constexpr std::string_view kTransferSelf =
    "─────────────\r\n┃转让失败\r\n┃你已经是宗主了\r\n─────────────";
constexpr std::string_view kMemberListHeader = "━━━━━━━━━━━━\r\n┃宗门成员列表\r\n━━━━━━━━━━━━";

// "已满级" at the top level, else the stored experience against the next threshold.
std::string ExperienceText(Store& store, std::string_view sect) {
  // Empty at the top level, where no further threshold exists, so it has to be tested before it is
  // dereferenced below.
  const std::optional<int64_t> needed = SectLevelExp(SectLevel(store, sect));
  if (!needed) return "已满级";
  // The stored experience is pasted as text, not parsed: a stored 120 against a threshold of 500
  // reads "120/500".
  return SectInfo(store, sect, files::kSectExpKey) + "/" + std::to_string(*needed);
}

// The last argument is the fallback, so a sect that has never set the switch counts as one that
// reviews its applicants.
std::string NoReviewSwitch(Store& store, std::string_view sect) {
  return store.Read(files::kSectConfig, sect, files::kNoReviewKey, sect_words::kReview);
}

// Number, name and description: the opening lines of every sect view.
std::string SectHeading(Store& store, std::string_view sect) {
  return "┃宗门ID：" + SectInfo(store, sect, files::kSectIdKey) + "\r\n┃宗门：" +
         SectInfo(store, sect, files::kSectNameKey) + "\r\n┃宗门简介：" +
         SectInfo(store, sect, files::kSectDescriptionKey);
}

// The sect card of 我的宗门 and 查询宗门, from the heading to the leader's number.
std::string SectCard(Store& store, std::string_view sect) {
  // The "/30" is fixed text, repeated in ShowSectManagement and ListSects. It stands beside the
  // member count and has nothing to do with kListedSects, which limits how many sects are listed.
  return SectHeading(store, sect) + "\r\n──────────────\r\n┃等级：" +
         SectInfo(store, sect, files::kSectLevelKey) + "\r\n┃宗门人数：" +
         SectInfo(store, sect, files::kSectSizeKey) + "/30\r\n┃宗门经验：" +
         ExperienceText(store, sect) + "\r\n──────────────\r\n┃宗主ID：" +
         SectInfo(store, sect, files::kSectLeaderKey);
}

// Common body of the two switch commands, which differ only in the word they store. There is no
// separate membership test: IsSectManager is the one gate before the write, so a refused player
// gets kNoRight whatever the cause.
std::string SetReviewSwitch(Store& store, const std::string& player, std::string_view value) {
  const std::string sect = SectOf(store, player);
  if (!IsSectManager(store, sect, player)) return std::string(kNoRight);
  store.Write(files::kSectConfig, sect, files::kNoReviewKey, value);
  return std::string(kSetDone);
}

}  // namespace

std::string ShowMySect(Store& store, const std::string& player, const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSect);
  const std::string sect = SectOf(store, player);
  // The card describes the sect; the office and the contribution after it belong to the player,
  // the latter stored under the sect's section with the player as key.
  return "──────────────\r\nID：" + player + "\r\n──────────────\r\n" + SectCard(store, sect) +
         "\r\n┃职位：" + OfficeOf(store, sect, player) + "\r\n┃贡献：" +
         store.Read(files::kSectContribution, sect, player) + "\r\n──────────────";
}

std::string QuerySect(Store& store, const std::string& /*player*/, const std::string& argument,
                      const std::string& /*master*/) {
  // The typed argument becomes the section name for every read in SectCard, so it has to be known
  // as a sect first.
  if (!SectExists(store, argument)) return std::string(kSectNotFound);
  return "──────────────\r\n" + SectCard(store, argument) + "\r\n──────────────";
}

std::string ShowSectManagement(Store& store, const std::string& player,
                               const std::string& /*master*/) {
  // Membership is enough to see this view; changing the switch it shows goes through the manager
  // check in SetReviewSwitch.
  if (!IsSectMember(store, player)) return std::string(kNotInSect);
  const std::string sect = SectOf(store, player);
  return "──────────────\r\n" + SectHeading(store, sect) + "\r\n──────────────\r\n┃宗门人数：" +
         SectInfo(store, sect, files::kSectSizeKey) + "/30\r\n┃宗门经验：" +
         ExperienceText(store, sect) + "\r\n┃宗门等级：" +
         SectInfo(store, sect, files::kSectLevelKey) + "\r\n──────────────\r\n┃宗门无需审核：" +
         NoReviewSwitch(store, sect) + "\r\n──────────────";
}

std::string SetSectNoReview(Store& store, const std::string& player,
                            const std::string& /*master*/) {
  return SetReviewSwitch(store, player, sect_words::kNoReview);
}

std::string SetSectReview(Store& store, const std::string& player, const std::string& /*master*/) {
  return SetReviewSwitch(store, player, sect_words::kReview);
}

std::string ListSects(Store& store, const std::string& /*player*/, const std::string& /*master*/) {
  // Sects are addressed by number from 1 up to the stored count. A count of 45 lists sects 1 to
  // 30, a count of 7 lists 1 to 7, and a count of 0 leaves the header alone as the reply.
  const int32_t count =
      std::min(store.ReadInt32(files::kSectInfo, files::kSectCountSection, files::kSectCountKey),
               kListedSects);
  std::string reply(kSectListHeader);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string sect = std::to_string(i);
    // Only the exact no-review word earns the label; any other stored value is shown as a sect
    // that reviews.
    const bool open = NoReviewSwitch(store, sect) == sect_words::kNoReview;
    reply += "\r\n";
    reply += open ? "【无需审核】\r\n┃宗门ID：" : "┃宗门ID：";
    reply += SectInfo(store, sect, files::kSectIdKey) + "\r\n┃宗门：" +
             SectInfo(store, sect, files::kSectNameKey) + "\r\n┃宗主ID：" +
             SectInfo(store, sect, files::kSectLeaderKey) + "\r\n┃等级：" +
             SectInfo(store, sect, files::kSectLevelKey) + "\r\n┃人数：" +
             SectInfo(store, sect, files::kSectSizeKey) + "/30\r\n┃宗门简介：\r\n┃" +
             SectInfo(store, sect, files::kSectDescriptionKey) + "\r\n─────────────";
  }
  return reply;
}

std::string AppointViceLeader(Store& store, const std::string& player, const std::string& argument,
                              const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  const std::string sect = SectOf(store, player);
  if (OfficeOf(store, sect, player) != sect_words::kLeader) return std::string(kNotLeader);
  // A single flag per sect limits it to one vice leader; the members' offices are not searched. It
  // is tested before the target, so a leader who already has a vice hears that first, even when
  // the typed player is an outsider.
  if (IsTrue(store.Read(files::kSectConfig, sect, files::kHasViceKey))) {
    return std::string(kHasVice);
  }
  if (!IsMemberOf(store, sect, argument)) return std::string(kTargetNotInSect);
  // The leader belongs to his own sect and so passes the membership test above. Without this
  // refusal the write below would replace his leader's office with the vice leader's.
  if (argument == player) return std::string(kAppointSelf);
  // The flag and the office word go together: the flag blocks a second appointment, the word is
  // what OfficeOf reports for the member.
  store.Write(files::kSectConfig, sect, files::kHasViceKey, kTrue);
  store.Write(files::kSectOffice, sect, argument, sect_words::kViceLeader);
  return "─────────────\r\n┃已将ID：" + argument + "设置成副宗\r\n─────────────";
}

std::string CancelViceLeader(Store& store, const std::string& player, const std::string& argument,
                             const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  const std::string sect = SectOf(store, player);
  if (OfficeOf(store, sect, player) != sect_words::kLeader) return std::string(kNotLeader);
  if (!IsTrue(store.Read(files::kSectConfig, sect, files::kHasViceKey))) {
    return std::string(kNoVice);
  }
  if (!IsMemberOf(store, sect, argument)) return std::string(kTargetNotInSect);
  if (argument == player) return std::string(kCancelSelf);
  // Clearing the flag is what lets a later AppointViceLeader get past its kHasVice refusal.
  store.Write(files::kSectConfig, sect, files::kHasViceKey, kFalse);
  store.Write(files::kSectOffice, sect, argument, sect_words::kMember);
  return "─────────────\r\n┃已将ID：" + argument + "的副宗取消\r\n─────────────";
}

std::string TransferSect(Store& store, const std::string& player, const std::string& argument,
                         const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  const std::string sect = SectOf(store, player);
  if (OfficeOf(store, sect, player) != sect_words::kLeader) return std::string(kNoRight);
  if (!IsMemberOf(store, sect, argument)) return std::string(kTransferTargetNotInSect);
  if (argument == player) return std::string(kTransferSelf);
  // The leader is recorded twice: as an office word, which the permission checks read, and in the
  // sect's record, which the views print. If 7 hands over to 12, then 7 becomes a plain member, 12
  // gets the leader's word, and the record names 12. Were only the record changed, 7 would keep
  // the leader's powers while the card showed 12.
  store.Write(files::kSectOffice, sect, player, sect_words::kMember);
  store.Write(files::kSectOffice, sect, argument, sect_words::kLeader);
  store.Write(files::kSectInfo, sect, files::kSectLeaderKey, argument);
  return "─────────────\r\n┃原宗主ID：" + player + "\r\n┃转让宗门给\r\n┃新宗主ID：" + argument +
         "\r\n─────────────";
}

std::string ListSectMembers(Store& store, const std::string& player,
                            const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  const std::string sect = SectOf(store, player);
  const int32_t size = store.ReadInt32(files::kSectInfo, sect, files::kSectSizeKey);
  const std::vector<std::string> members =
      pipe_list::Items(store.Read(files::kSectMembers, sect, files::kMemberListKey));
  // The smaller of the stored size and the real list length wins: size 3 with 5 entries shows 3,
  // size 10 with 4 entries shows 4. Raising a negative size to 0 before the cast matters, since as
  // size_t it would turn into a huge number and no longer limit anything.
  const size_t shown = std::min(members.size(), static_cast<size_t>(std::max(size, 0)));
  std::string reply(kMemberListHeader);
  for (size_t i = 0; i < shown; ++i) {
    reply += "\r\nID：" + members[i] + "\r\n┃宗门职位：" + OfficeOf(store, sect, members[i]) +
             "\r\n┃修为：" + PointsEntry(store, members[i]) + "\r\n────────────";
  }
  return reply;
}

}  // namespace yx
