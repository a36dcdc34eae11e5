/*
 * Builds the player card from stored values, for the sender or for a number given as argument;
 * both commands share Card, which takes its closing block from SectGenderTail.
 */
#include "cultivation/profile.h"

#include "cultivation/sect_gender_tail.h"
#include "world/player_state.h"

namespace yx {
namespace {

constexpr char kCardHead[] = "───────────\r\nID：";
constexpr char kPointsLine[] = "\r\n┃修为：";
constexpr char kStonesLine[] = "\r\n┃灵石：";
constexpr char kRealmLine[] = "\r\n───────────\r\n┃境界：";
constexpr char kNoSuchPlayer[] =
    "────────────\r\n┃玩家不存在\r\n┃请输入正确的玩家ID\r\n┃例如：查询ID 1\r\n────────────";

std::string Card(Store& store, const std::string& shown) {
  return kCardHead + shown + kPointsLine + PointsEntry(store, shown) + kStonesLine +
         StonesEntry(store, shown) + kRealmLine + RealmText(store, shown) +
         SectGenderTail(store, shown);
}

}  // namespace

std::string ShowProfile(Store& store, const std::string& player, const std::string&) {
  return Card(store, player);
}

std::string LookupPlayer(Store& store, const std::string&, const std::string& argument,
                         const std::string&) {
  // The argument is typed by the sender, so it is checked before it serves as a key; otherwise an
  // unknown number would get a card instead of the refusal.
  if (!IsKnownPlayer(store, argument)) {
    return kNoSuchPlayer;
  }
  return Card(store, argument);
}

}  // namespace yx
