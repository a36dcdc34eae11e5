/*
 * Handles the choice of path as a question and a confirmation. The asking commands only read, and
 * the confirming ones do not require that the question came first. Both go through a shared helper
 * that refuses once a path is chosen.
 */
#include "cultivation/path_choice.h"

#include <string_view>

#include "ladder/realm_ladder.h"
#include "world/player_state.h"

namespace yx {
namespace {

constexpr char kAlreadyChosen[] =
    "────────────\r\n┃你已选择修炼方向\r\n┃不能再次选择\r\n────────────";
constexpr char kConfirmUnlimited[] =
    "────────────\r\n★命运的抉择★\r\n────────────\r\n┃请确认选择【无限练气】\r\n┃选择后将无法反悔\r"
    "\n────────────\r\n┃指令【确认选择无限练气】\r\n────────────";
constexpr char kConfirmNormal[] =
    "────────────\r\n★命运的抉择★\r\n────────────\r\n┃请确认选择【正常练气】\r\n┃选择后将无法反悔\r"
    "\n────────────\r\n┃指令【确认选择正常练气】\r\n────────────";
constexpr char kChoseUnlimited[] = "────────────\r\n┃成功选择无限练气\r\n────────────";
constexpr char kChoseNormal[] = "────────────\r\n┃成功选择正常练气\r\n────────────";

std::string Ask(Store& store, const std::string& player, const char* confirmPrompt) {
  return PathChosen(store, player) ? kAlreadyChosen : confirmPrompt;
}

// The test has to come before the writes: without it a repeated confirmation would put an advanced
// player back to startRealm.
std::string Choose(Store& store, const std::string& player, std::string_view path,
                   int32_t startRealm, const char* chosenReply) {
  if (PathChosen(store, player)) return kAlreadyChosen;
  RecordPath(store, player, path);
  SetRealmIndex(store, player, startRealm);
  return chosenReply;
}

}  // namespace

std::string AskUnlimitedPath(Store& store, const std::string& player, const std::string&) {
  return Ask(store, player, kConfirmUnlimited);
}

std::string AskNormalPath(Store& store, const std::string& player, const std::string&) {
  return Ask(store, player, kConfirmNormal);
}

std::string ChooseUnlimitedPath(Store& store, const std::string& player, const std::string&) {
  // The base index is what the breakthrough replies subtract to show a layer, so the player starts
  // at layer 0.
  return Choose(store, player, kUnlimitedPath, kUnlimitedBase, kChoseUnlimited);
}

std::string ChooseNormalPath(Store& store, const std::string& player, const std::string&) {
  // At index 0 the one-key command still asks for one ordinary breakthrough first.
  return Choose(store, player, kNormalPath, 0, kChoseNormal);
}

}  // namespace yx
