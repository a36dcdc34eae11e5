/*
 * Supplies the fixed text that explains both paths and names the command that asks for each.
 */
#include "cultivation/path_prompt.h"

namespace yx {

std::string PathPrompt() {
  return "───────────────\r\n┃请先选择修炼方向\r\n───────────────\r\n【选择正常练气】\r\n┃选择正常"
         "练气后，渡劫期之后可以选择修仙或修魔\r\n───────────────\r\n【选择无限练气】\r\n┃选择无限"
         "练气后，境界永远是练气，此生无法渡劫\r\n───────────────\r\n┃指令【选择正常练气】\r\n┃指令"
         "【选择无限练气】\r\n───────────────";
}

}  // namespace yx
