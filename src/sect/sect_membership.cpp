/*
 * Moves players into and out of sects: applying, withdrawing, approving, rejecting, leaving and
 * kicking. An application is held in two places, as the player's own mark with the sect he chose
 * and as an entry in that sect's applicant list. Membership is likewise held on the player's side
 * and on the sect's side, and the small helpers each write one side or both. A function makes its
 * checks first and returns a refusal card before writing, then updates both sides together so that
 * they keep agreeing.
 */
#include "sect/sect_membership.h"

#include <string_view>

#include "sect/sect_replies.h"
#include "store/value_rules.h"
#include "world/player_state.h"
#include "world/sect_files.h"
#include "world/sect_records.h"

namespace yx {

namespace {

constexpr std::string_view kSectNotFound =
    "────────────\r\n┃没有找到该宗门\r\n┃请确认是否输入正确\r\n────────────\r\n┃指令：加入宗门ID "
    "XXX\r\n────────────";
constexpr std::string_view kAlreadyInSect = "────────────\r\n┃你已经有宗门了哦\r\n────────────";
constexpr std::string_view kAlreadyApplied = "────────────\r\n┃你已经申请过宗门了\r\n────────────";
constexpr std::string_view kSectFull = "────────────\r\n┃该宗门已满人\r\n────────────";
constexpr std::string_view kJoinedAtOnce =
    "──────────────\r\n┃该宗门已设置无需审核\r\n┃已自动加入宗门ID\r\n──────────────";
constexpr std::string_view kApplied =
    "──────────────\r\n┃申请成功，若想要撤回宗门申请\r\n┃指令：撤回加入宗门申请\r\n──────────────";
constexpr std::string_view kNoApplication = "────────────\r\n┃你还没有申请宗门哦\r\n────────────";
constexpr std::string_view kWithdrawn = "────────────\r\n┃撤回加入宗门申请成功\r\n────────────";
constexpr std::string_view kNoApplicants =
    "───────────────\r\n┃还没有玩家申请加入你的宗门哦\r\n───────────────";
constexpr std::string_view kApplicantsHeader = "─────────────\r\n┃申请玩家列表：\r\n─────────────";
constexpr std::string_view kApplicantsFooter =
    "\r\n┃指令：\r\n┃同意宗门成员 XXX\r\n┃拒绝宗门成员 XXX";
constexpr std::string_view kFullForApproval =
    "────────────\r\n┃宗门已满人，无法再次通过\r\n────────────";
constexpr std::string_view kNoSuchApplicant = "────────────\r\n┃没有这个人哦\r\n────────────";
// An applicant who is already a member elsewhere would be moved out of that sect.
constexpr std::string_view kApplicantHasSect =
    "────────────\r\n┃该玩家已经有宗门了\r\n────────────";
constexpr std::string_view kLeaderCannotLeave =
    "────────────\r\n┃宗主无法退出宗门\r\n┃必须先转让宗门\r\n────────────";
constexpr std::string_view kConfirmLeave =
    "────────────\r\n┃请输入【确认退出宗门】\r\n────────────";
constexpr std::string_view kLeft = "────────────\r\n┃退出宗门成功\r\n────────────";
constexpr std::string_view kTargetNotInSect =
    "───────────\r\n┃该玩家没有在你的宗门\r\n┃指令：踢出宗门成员 XXX\r\n───────────";
constexpr std::string_view kKickSelf = "────────────\r\n┃好一个自己踢自己\r\n────────────";
constexpr std::string_view kKickLeader = "────────────\r\n┃你想谋反是吧\r\n────────────";

std::string ApplicantList(Store& store, std::string_view sect) {
  return store.Read(files::kSectApplicants, sect, files::kRequestListKey);
}

void SetApplicantList(Store& store, std::string_view sect, std::string_view list) {
  store.Write(files::kSectApplicants, sect, files::kRequestListKey, list);
}

// Clears only the player's side of an application. Each caller also takes him off the sect's
// applicant list, or he would still be shown there and could be picked again.
void ClearApplication(Store& store, std::string_view player) {
  store.Write(files::kSectApplication, files::kApplyingSection, player, kFalse);
  store.Write(files::kSectApplication, files::kApplyingSectSection, player, "");
}

// The player's side of a membership. It is paired with EnrolInSect in both places where a player
// is admitted; one without the other would leave a member that his sect does not count, or the
// reverse.
void SetMembership(Store& store, std::string_view sect, std::string_view player) {
  store.Write(files::kPlayerSect, files::kPlayerSectSection, player, sect);
  store.Write(files::kPlayerSect, files::kHasSectSection, player, kTrue);
}

// The sect's side of adding a member: count, office, contribution reset, member list.
void EnrolInSect(Store& store, std::string_view sect, std::string_view player) {
  store.AddNumber(files::kSectInfo, sect, files::kSectSizeKey, 1);
  store.Write(files::kSectOffice, sect, player, sect_words::kMember);
  // Because records survive leaving, a returning member would otherwise bring back his old
  // contribution; here he starts again from 0.
  store.Write(files::kSectContribution, sect, player, "0");
  store.Write(files::kSectMembers, sect, files::kMemberListKey,
              pipe_list::Add(store.Read(files::kSectMembers, sect, files::kMemberListKey), player));
}

// Leaving and kicking. Contribution, cave cooldown and sign-in records stay.
void RemoveFromSect(Store& store, std::string_view sect, std::string_view player) {
  // The office has to be read before its key is deleted below. When a vice leader goes, the sect's
  // mark that it has one is withdrawn with him.
  if (OfficeOf(store, sect, player) == sect_words::kViceLeader) {
    store.Write(files::kSectConfig, sect, files::kHasViceKey, kFalse);
  }
  // Both entries are blanked rather than deleted, undoing what SetMembership wrote.
  store.Write(files::kPlayerSect, files::kHasSectSection, player, "");
  store.Write(files::kPlayerSect, files::kPlayerSectSection, player, "");
  store.DeleteKey(files::kSectOffice, sect, player);
  store.AddNumber(files::kSectInfo, sect, files::kSectSizeKey, -1);
  store.Write(
      files::kSectMembers, sect, files::kMemberListKey,
      pipe_list::RemoveFirst(store.Read(files::kSectMembers, sect, files::kMemberListKey), player));
}

int32_t SectSize(Store& store, std::string_view sect) {
  return store.ReadInt32(files::kSectInfo, sect, files::kSectSizeKey);
}

}  // namespace

std::string JoinSect(Store& store, const std::string& player, const std::string& argument,
                     const std::string& /*master*/) {
  if (argument.empty()) return std::string(kSectNotFound);
  if (IsSectMember(store, player)) return std::string(kAlreadyInSect);
  // One pending application, to whichever sect, blocks a further one, since the player's side has
  // room for a single sect.
  if (IsTrue(store.Read(files::kSectApplication, files::kApplyingSection, player))) {
    return std::string(kAlreadyApplied);
  }
  // The argument is what the player typed, so it must be known to name a sect before it serves as
  // a section name in the writes below.
  if (!SectExists(store, argument)) return std::string(kSectNotFound);
  if (SectSize(store, argument) >= kSectMemberCap) return std::string(kSectFull);

  // Without review the player is admitted directly and no application is recorded. None can be
  // left over either, because a pending one was refused above.
  if (store.Read(files::kSectConfig, argument, files::kNoReviewKey) == sect_words::kNoReview) {
    SetMembership(store, argument, player);
    EnrolInSect(store, argument, player);
    return std::string(kJoinedAtOnce);
  }
  store.Write(files::kSectApplication, files::kApplyingSection, player, kTrue);
  // The list entry lets the sect's managers find the applicant, while the sect stored in the next
  // step lets a withdrawal find the list.
  SetApplicantList(store, argument, pipe_list::Add(ApplicantList(store, argument), player));
  store.Write(files::kSectApplication, files::kApplyingSectSection, player, argument);
  return std::string(kApplied);
}

std::string WithdrawSectApplication(Store& store, const std::string& player,
                                    const std::string& /*master*/) {
  if (!IsTrue(store.Read(files::kSectApplication, files::kApplyingSection, player))) {
    return std::string(kNoApplication);
  }
  // The sect must be read before ClearApplication blanks it; otherwise the applicant list to
  // correct would be unknown.
  const std::string sect = store.Read(files::kSectApplication, files::kApplyingSectSection, player);
  ClearApplication(store, player);
  SetApplicantList(store, sect, pipe_list::RemoveFirst(ApplicantList(store, sect), player));
  return std::string(kWithdrawn);
}

std::string ListSectApplicants(Store& store, const std::string& player,
                               const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSect);
  const std::string sect = SectOf(store, player);
  if (!IsSectManager(store, sect, player)) return std::string(kNoRight);
  const std::string list = ApplicantList(store, sect);
  // A list without applicants gets its own card, so the header and the command hints are not sent
  // around nothing.
  if (pipe_list::IsEmpty(list)) return std::string(kNoApplicants);

  std::string reply(kApplicantsHeader);
  for (const std::string& applicant : pipe_list::Items(list)) {
    // The entry is added as text, so the card shows the points as PointsEntry returns them.
    reply += "\r\n●ID：" + applicant + "\r\n┃修为：" + PointsEntry(store, applicant) +
             "\r\n─────────────";
  }
  return reply + std::string(kApplicantsFooter);
}

std::string ApproveSectApplicant(Store& store, const std::string& player,
                                 const std::string& argument, const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSect);
  const std::string sect = SectOf(store, player);
  if (!IsSectManager(store, sect, player)) return std::string(kNoRight);
  if (SectSize(store, sect) > kSectMemberCap) return std::string(kFullForApproval);
  const std::string list = ApplicantList(store, sect);
  // Approval depends on the applicant being on this sect's own list, so a manager cannot admit
  // someone who applied only elsewhere.
  if (!IsListed(list, argument)) return std::string(kNoSuchApplicant);
  if (IsSectMember(store, argument)) return std::string(kApplicantHasSect);

  SetMembership(store, sect, argument);
  ClearApplication(store, argument);
  // The list read for the check above is reused; neither helper called since then touches it.
  SetApplicantList(store, sect, pipe_list::RemoveFirst(list, argument));
  EnrolInSect(store, sect, argument);
  return "────────────\r\n┃已同意ID：" + argument + "加入宗门\r\n────────────";
}

std::string RejectSectApplicant(Store& store, const std::string& player,
                                const std::string& argument, const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSect);
  const std::string sect = SectOf(store, player);
  if (!IsSectManager(store, sect, player)) return std::string(kNoRight);
  const std::string list = ApplicantList(store, sect);
  if (!IsListed(list, argument)) return std::string(kNoSuchApplicant);

  // Rejection clears the player's mark too, which leaves him free to apply again, to this sect or
  // another. The sect's size and member list are not involved.
  ClearApplication(store, argument);
  SetApplicantList(store, sect, pipe_list::RemoveFirst(list, argument));
  return "────────────\r\n┃已拒绝ID：" + argument + "加入宗门\r\n────────────";
}

std::string AskLeaveSect(Store& store, const std::string& player, const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  // The leader is turned away already at the question, before he is asked to confirm something
  // that would be refused.
  if (OfficeOf(store, SectOf(store, player), player) == sect_words::kLeader) {
    return std::string(kLeaderCannotLeave);
  }
  // Nothing is stored about the question having been asked. ConfirmLeaveSect therefore works
  // without it and repeats both checks itself.
  return std::string(kConfirmLeave);
}

std::string ConfirmLeaveSect(Store& store, const std::string& player,
                             const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  const std::string sect = SectOf(store, player);
  // This check protects the sect from losing its leader, since the confirmation can be sent
  // without the question and his office may have changed in between.
  if (OfficeOf(store, sect, player) == sect_words::kLeader) {
    return std::string(kLeaderCannotLeave);
  }
  RemoveFromSect(store, sect, player);
  return std::string(kLeft);
}

std::string KickSectMember(Store& store, const std::string& player, const std::string& argument,
                           const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  const std::string sect = SectOf(store, player);
  if (!IsSectManager(store, sect, player)) return std::string(kNoRight);
  // A target outside the manager's sect stops here, so RemoveFromSect cannot lower the member
  // count for someone who was never counted in it.
  if (!IsMemberOf(store, sect, argument)) return std::string(kTargetNotInSect);
  // A manager naming himself gets this card whatever his office, so kicking is no way round the
  // leader check on leaving.
  if (argument == player) return std::string(kKickSelf);
  // A vice leader may remove others but not the leader, whose removal would leave the sect without
  // a head.
  if (OfficeOf(store, sect, player) == sect_words::kViceLeader &&
      OfficeOf(store, sect, argument) == sect_words::kLeader) {
    return std::string(kKickLeader);
  }
  RemoveFromSect(store, sect, argument);
  return "────────────\r\n┃已把ID：" + argument + "踢出宗门\r\n────────────";
}

}  // namespace yx
