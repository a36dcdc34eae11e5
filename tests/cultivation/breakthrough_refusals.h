// The refusals that both breakthroughs, the single one and the one-key one, answer with,
// written out once for their tests and the router's.
#pragma once

#include <string>

namespace yx::test {

// The player has not chosen a path yet.
inline const std::string kPathPrompt =
    "───────────────\r\n┃请先选择修炼方向\r\n───────────────\r\n【选择正常练气】\r\n┃选择正常练气后"
    "，渡劫期之后可以选择修仙或修魔\r\n───────────────\r\n【选择无限练气】\r\n┃选择无限练气后，境界"
    "永远是练气，此生无法渡劫\r\n───────────────\r\n┃指令【选择正常练气】\r\n┃指令【选择无限练气】"
    "\r\n───────────────";
inline const std::string kInTribulation =
    "────────────\r\n┃你现在还在渡劫中\r\n┃请发送【渡劫】进行渡劫\r\n────────────";
inline const std::string kDemonSummit =
    "────────────\r\n┃你已达到魔境巅峰\r\n┃无法再次突破\r\n────────────";
inline const std::string kImmortalSummit =
    "────────────\r\n┃你已达到仙境巅峰\r\n┃无法再次突破\r\n────────────";

// Player 1 lacks `missing` points for the next step.
inline std::string Shortfall(const std::string& missing) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃你的修为不足，无法突破\r\n┃还需要" +
         missing + "点修为\r\n────────────";
}

}  // namespace yx::test
