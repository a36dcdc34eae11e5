/*
 * Stores a player's gender once and renders the bag, each as a finished reply text with \r\n line
 * breaks. A flag kept in its own section, apart from the gender value, decides whether a player
 * has already chosen; both are keyed by the player. The bag view only reads, one count per item,
 * in a fixed order.
 */
#include "social/gender_and_bag.h"

#include <cstdint>
#include <string_view>

#include "store/value_rules.h"
#include "world/backpack.h"
#include "world/player_files.h"

namespace yx {
namespace {

std::string RecordGender(Store& store, const std::string& player, std::string_view gender) {
  // SetGender tests this flag, not the gender written below, so without it a player could choose
  // again.
  store.Write(files::kGender, files::kGenderSetSection, player, kTrue);
  store.Write(files::kGender, files::kGenderSection, player, gender);
  return "────────────\r\n┃设置成功 " + std::string(gender) + "\r\n────────────";
}

void AppendItem(std::string& reply, Store& store, const std::string& player, std::string_view item,
                std::string_view piece) {
  // A negative count is still shown. Each piece opens with its own line break, so a skipped item
  // leaves no gap.
  const int64_t count = store.ReadInt64(backpack::kFile, player, item);
  if (count == 0) return;
  reply += piece;
  reply += std::to_string(count);
  reply += "\r\n┃提示：待更新\r\n──────────────";
}

}  // namespace

std::string SetGender(Store& store, const std::string& player, const std::string& /*master*/,
                      const std::string& argument) {
  if (IsTrue(store.Read(files::kGender, files::kGenderSetSection, player))) {
    return "────────────\r\n┃你已经设置过性别了\r\n────────────";
  }
  if (argument.empty()) return "────────────\r\n┃性别不能为空\r\n────────────";
  if (argument.starts_with(files::kMale)) return RecordGender(store, player, files::kMale);
  if (argument.starts_with(files::kFemale)) return RecordGender(store, player, files::kFemale);
  return "────────────\r\n┃请设置正确的性别\r\n────────────";
}

std::string ShowBag(Store& store, const std::string& player, const std::string& /*master*/) {
  std::string reply = "━━━━━━━━━━━━━━\r\n┃我的背包\r\n━━━━━━━━━━━━━━";
  AppendItem(reply, store, player, backpack::kBouquet, "\r\n『一束鲜花』 数量：");
  AppendItem(reply, store, player, backpack::kCrystalBall, "\r\n『心愿水晶球』 数量：");
  AppendItem(reply, store, player, backpack::kRabbit, "\r\n『星月兔兔』 数量：");
  AppendItem(reply, store, player, backpack::kRenameCard, "\r\n『改名卡』 数量：");
  return reply;
}

}  // namespace yx
