/*
 * Pays each player a fixed gift of cultivation and spirit stones once, using a mark stored under
 * the PlayerId to recognise a repeated claim.
 */
#include "routing/compensation.h"

#include "world/compensation_files.h"
#include "world/player_state.h"

namespace yx {

namespace {

// Both amounts are also typed out in kClaimSuccessTail, so a change here needs the same change
// there.
constexpr int64_t kCultivationGift = 588888;
constexpr int64_t kStonesGift = 888888;

constexpr std::string_view kAlreadyClaimedText =
    "────────────\r\n"
    "┃你已经领取过了\r\n"
    "────────────";

constexpr std::string_view kClaimSuccessHead =
    "────────────\r\n"
    "┃领取补偿成功\r\n"
    "ID：";

constexpr std::string_view kClaimSuccessTail =
    "\r\n"
    "────────────\r\n"
    "★补偿奖励如下★\r\n"
    "\r\n"
    "┃修为：588888\r\n"
    "┃灵石：888888\r\n"
    "────────────";

}  // namespace

bool GrantCompensation(Store& store, const std::string& p) {
  if (store.Read(files::kCompensation, files::kCompensationSection, p) == files::kClaimed)
    return false;
  AddPoints(store, p, kCultivationGift);
  AddStones(store, p, kStonesGift);
  // Without this mark the next claim would pay again; the check at the top compares with exactly
  // this value.
  store.Write(files::kCompensation, files::kCompensationSection, p, files::kClaimed);
  return true;
}

std::string CompensationSuccessText(const std::string& p) {
  return std::string(kClaimSuccessHead) + p + std::string(kClaimSuccessTail);
}

void ClaimCompensation(CommandCall& c) {
  if (GrantCompensation(c.store, c.p)) {
    c.Post(CompensationSuccessText(c.p));
  } else {
    c.Reply(kAlreadyClaimedText);
  }
}

}  // namespace yx
